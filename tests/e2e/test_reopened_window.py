"""A window closed once and shown again keeps its menu and shortcuts."""

import subprocess

from conftest import BINARY, client_env, wait_until
import desktop
import x11
from test_shell import main_window_id, send_keys, window_ids


def reopen_with_second_start(profile, bus):
    desktop.close_until_hidden("Tolva AI")
    second = subprocess.run([BINARY], env=client_env(profile, bus), timeout=30, capture_output=True)
    assert second.returncode == 0, second.stdout + second.stderr
    wait_until(lambda: x11.is_mapped("Tolva AI"), message="the window to come back")


def test_ctrl_comma_and_ctrl_q_work_after_the_window_came_back(server, profile, bus, tray_host, launch):
    client = launch()
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/specs$")
    wait_until(lambda: x11.is_mapped("Tolva AI"), message="the window to appear")
    reopen_with_second_start(profile, bus)

    # The dialog opens both from its menu item (F10 opens the primary menu)
    # and from its shortcut.
    for keys in (["F10", "Return"], ["ctrl+comma"]):
        send_keys(main_window_id(), *keys)
        dialog = wait_until(lambda: (window_ids("Server base URL") or [None])[0], message=f"{keys} to open the dialog")
        send_keys(dialog, "Escape")
        wait_until(lambda: not window_ids("Server base URL"), message="the dialog to close")

    send_keys(main_window_id(), "ctrl+q")
    wait_until(lambda: not client.running(), message="Ctrl+Q to end the client")
