"""The main window as a window: its size kept across runs, and what closing
it does with and without a tray host."""

import subprocess
import time

import pytest
from gi.repository import GLib

from conftest import wait_until
import desktop
import x11
from test_shell import main_window_id, page, report, send_keys
from test_services import notify_calls, peer, stand_ins  # noqa: F401 (fixtures)

TITLE = "Tolva AI"


def window_geometry():
    d, windows = x11.find_windows(TITLE)
    try:
        return windows[0].get_geometry()
    finally:
        d.close()


def window_position():
    geometry = window_geometry()
    return geometry.x, geometry.y


def window_size():
    geometry = window_geometry()
    return geometry.width, geometry.height


def resize(width, height):
    # No window manager runs under Xvfb, so the request takes effect as sent.
    d, windows = x11.find_windows(TITLE)
    try:
        windows[0].configure(width=width, height=height)
        d.sync()
    finally:
        d.close()


def preferences(profile):
    return profile.preferences.read_text() if profile.preferences.exists() else ""


def test_window_size_is_restored_after_quit_and_restart(server, profile, launch):
    # The page reports its width once the window has laid itself out anew.
    server.pages["/specs"] = page(
        "addEventListener('resize', () => { " + report("innerWidth") + " });" + report("'loaded'"), "Specs")
    client = launch()
    server.wait_for_reports(1)
    wait_until(lambda: x11.is_mapped(TITLE), message="the window to appear")
    assert window_size() == (1280, 820)
    resize(900, 640)
    # (The window's resize border takes a few pixels of the 900.)
    wait_until(lambda: any(isinstance(width, int) and width <= 900 for width in server.reports),
               message="the page to see the new width")

    send_keys(main_window_id(), "ctrl+q")
    wait_until(lambda: not client.running(), message="Ctrl+Q to end the client")
    assert "tolva.window_width=900" in preferences(profile)
    assert "tolva.window_height=640" in preferences(profile)

    again = launch()
    again.wait_for_line(r"^\[wv\] loadStart: ")
    wait_until(lambda: x11.is_mapped(TITLE), message="the window to appear again")
    assert window_size() == (900, 640)


@pytest.mark.parametrize("stored", [
    "tolva.window_width=99999\ntolva.window_height=640\n",
    "tolva.window_width=wide\ntolva.window_height=\n",
    "tolva.window_width=20\ntolva.window_height=20\n",
])
def test_a_bad_stored_size_opens_the_default_size(server, profile, launch, stored):
    profile.preferences.write_text(profile.preferences.read_text() + stored)
    launch()
    server.wait_for_request(r"^/specs$")
    wait_until(lambda: x11.is_mapped(TITLE), message="the window to appear")
    assert window_size() == (1280, 820)


def drag(window, x, y, dx, dy):
    # In steps, as a hand moves: the move starts past the drag threshold.
    subprocess.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "mousedown", "1",
                    "sleep", "0.2", "mousemove_relative", "--", str(dx // 6), str(dy // 6), "sleep", "0.2",
                    "mousemove_relative", "--", str(dx - dx // 6), str(dy - dy // 6), "sleep", "0.3", "mouseup", "1"],
                   check=True, timeout=20)


def test_dragging_an_empty_part_of_the_strip_moves_the_window(server, launch):
    launch()
    server.wait_for_request(r"^/specs$")
    window = main_window_id()
    assert window_position() == (0, 0)
    # Without a window manager GTK moves the window itself, from the same
    # press (device, button, position, time) a window manager would get.
    drag(window, 400, 24, 120, 60)  # the row after the only chip
    wait_until(lambda: window_position() == (120, 60), message="the window to follow the pointer")
    drag(window, 150, 24, 60, 30)  # on the chip: a reorder drag, not a move
    assert window_position() == (120, 60)


def close_until_logged(client, pattern, timeout=30):
    """Asks the window to close until the client logs `pattern`: early in a
    run GTK drops close requests on X11 (see desktop.close_until_hidden)."""
    deadline = time.monotonic() + timeout
    while True:
        assert x11.request_close(TITLE), f"no window titled {TITLE!r}"
        try:
            return client.wait_for_line(pattern, timeout=1)
        except AssertionError:
            if time.monotonic() > deadline:
                raise


def test_closing_without_a_tray_host_minimises_and_the_program_stays(server, profile, launch):
    client = launch()
    server.wait_for_request(r"^/specs$")
    wait_until(lambda: x11.is_mapped(TITLE), message="the window to appear")
    client.wait_for_line(r"^\[tray\] no StatusNotifierWatcher")
    close_until_logged(client, r"^\[window\] close: minimise, there is no tray host$")
    # With no window manager to iconify it the window stays where it is;
    # it was never withdrawn, so a task bar would keep it.
    assert x11.is_mapped(TITLE)
    assert client.running()
    assert "tolva.tray_notice_shown" not in preferences(profile)


def test_the_first_hide_to_the_tray_says_the_client_keeps_running(server, profile, peer, stand_ins, launch):
    stand_ins["notifications"]()
    watcher = stand_ins["watcher"]()
    client = launch()
    watcher.wait_for_line(r"^registered ")
    server.wait_for_request(r"^/specs$")
    wait_until(lambda: x11.is_mapped(TITLE), message="the window to appear")

    desktop.close_until_hidden(TITLE)
    notices = wait_until(lambda: notify_calls(peer), message="the notice")
    assert [(args[3], args[4]) for args in notices] == [(
        "Tolva AI is still running",
        "Closing the window keeps Tolva AI running in the tray. Use Quit in its menu to end it.")]
    wait_until(lambda: "tolva.tray_notice_shown=true" in preferences(profile), message="the notice to be remembered")
    assert client.running()

    # Shown again and closed again: no second notice.
    peer.call(f"org.kde.StatusNotifierItem-{client.process.pid}-1", "/StatusNotifierItem", "org.kde.StatusNotifierItem",
              "Activate", GLib.Variant("(ii)", (0, 0)))
    wait_until(lambda: x11.is_mapped(TITLE), message="the window to come back")
    desktop.close_until_hidden(TITLE)
    client.wait_for_line(r"^\[window\] close: hide to the tray$")
    assert len(notify_calls(peer)) == 1
