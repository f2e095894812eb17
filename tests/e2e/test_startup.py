"""The client starts as a real windowed app showing the configured server."""

import subprocess

from conftest import BINARY, client_env, wait_until
import x11


def test_loads_home_page_and_logs_diagnostics(server, launch):
    server.pages["/specs"] = """<!doctype html><html><head><title>Specs</title></head><body>
      <script>console.log('ready\\nsecond line')</script><img src="/missing.png"></body></html>"""
    client = launch()

    server.wait_for_request(r"^/specs$")
    client.wait_for_line(rf"^\[wv\] loadStart: {server.base}/specs$")
    client.wait_for_line(r"^\[wv\] console\.LOG: ready$")
    client.wait_for_line(r"^second line$")  # line breaks in a console message stay as they are
    client.wait_for_line(rf"^\[wv\] HTTP 404 \(mainFrame=false\) {server.base}/missing\.png$")
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/specs$")


def test_main_frame_http_error_is_logged(server, profile, launch):
    profile.seed(server.base + "/nowhere")
    client = launch()
    client.wait_for_line(rf"^\[wv\] HTTP 404 \(mainFrame=true\) {server.base}/nowhere/specs$")


def test_close_hides_and_second_launch_shows_the_same_window(server, profile, bus, launch):
    client = launch()
    server.wait_for_request(r"^/specs$")
    wait_until(lambda: x11.is_mapped("Tolva AI"), message="the window to appear")

    x11.close_until_hidden("Tolva AI")
    assert client.running(), "closing the window must not end the program"

    second = subprocess.run([BINARY], env=client_env(profile, bus), timeout=30, capture_output=True)
    assert second.returncode == 0
    wait_until(lambda: x11.is_mapped("Tolva AI"), message="the window to come back")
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
