"""The client starts as a real windowed app showing the configured server."""

import subprocess

import pytest

from conftest import BINARY, client_env, wait_until
import desktop


@pytest.mark.wayland
def test_loads_home_page_and_logs_diagnostics(server, launch):
    other = f"http://localhost:{server.port}"
    server.pages["/specs"] = f"""<!doctype html><html><head><title>Specs</title></head><body>
      <script>console.log('ready\\n[tray] forged line')</script><img src="/missing.png?token=secret">
      <iframe src="{other}/framed"></iframe></body></html>"""
    server.pages["/framed"] = """<!doctype html><html><body><script>
      console.log('from a frame'); window.webkit && window.webkit.messageHandlers.tolvaConsole
        && window.webkit.messageHandlers.tolvaConsole.postMessage({level: 'LOG', text: 'posted'});
      </script></body></html>"""
    client = launch()

    server.wait_for_request(r"^/specs$")
    server.wait_for_request(r"^/framed$")
    client.wait_for_line(rf"^\[wv\] loadStart: {server.base}/specs$")
    # A line break in a console message is escaped: no page writes a line
    # that seems to come from another area.
    client.wait_for_line(r"^\[wv\] console\.LOG: ready\\n\[tray\] forged line$")
    # Queries (where tokens travel) stay out of the log.
    client.wait_for_line(rf"^\[wv\] HTTP 404 \(mainFrame=false\) {server.base}/missing\.png$")
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/specs$")
    # Only the server's own top-frame pages are heard.
    assert [line for line in client.lines if "forged line" in line] == ["[wv] console.LOG: ready\\n[tray] forged line"]
    assert not [line for line in client.lines if "from a frame" in line or "posted" in line]
    assert not [line for line in client.lines if "secret" in line]


def test_main_frame_http_error_is_logged(server, profile, launch):
    profile.seed(server.base + "/nowhere")
    client = launch()
    client.wait_for_line(rf"^\[wv\] HTTP 404 \(mainFrame=true\) {server.base}/nowhere/specs$")


@pytest.mark.wayland
def test_close_hides_to_the_tray_and_second_launch_shows_the_same_window(server, profile, bus, tray_host, launch):
    client = launch()
    server.wait_for_request(r"^/specs$")
    wait_until(lambda: desktop.is_mapped("Tolva AI"), message="the window to appear")

    desktop.close_until_hidden("Tolva AI")
    assert client.running(), "closing the window must not end the program"

    # A launcher on Wayland hands the second start an activation token.
    launched = client_env(profile, bus, {"XDG_ACTIVATION_TOKEN": "token-from-the-launcher"})
    second = subprocess.run([BINARY], env=launched, timeout=30, capture_output=True)
    assert second.returncode == 0
    wait_until(lambda: desktop.is_mapped("Tolva AI"), message="the window to come back")
    assert client.running()
    # The page was not loaded a second time: the same window came back.
    assert server.requests.count("/specs") == 1


def test_corrupt_preferences_fall_back_to_default_and_are_kept(profile, launch):
    profile.preferences.write_bytes(b"[preferences\n\xff\xfe garbage")
    client = launch()
    client.wait_for_line(r"^\[preferences\] could not read .*preferences\.ini.*moved it to .*preferences\.ini\.corrupt")
    client.wait_for_line(r"^\[wv\] loadStart: https://app\.tolva\.ai/specs$")
    corrupt = profile.preferences.with_name("preferences.ini.corrupt")
    assert corrupt.read_bytes() == b"[preferences\n\xff\xfe garbage"
