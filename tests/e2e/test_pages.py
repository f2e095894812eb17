"""The client's own pages and downloads with the real binary: a base that
does not answer yet, a web process that is killed, a file that downloads."""

import os
import signal
import socket
import subprocess
import time
from pathlib import Path

from conftest import Server, wait_until
from test_services import notify_calls, peer, stand_ins  # noqa: F401 (fixtures)
from test_shell import main_window_id

SPEC_PAGE = """<!doctype html><html><head><title>Specs</title></head>
<body><h1>Specs</h1><script>console.log('ready')</script></body></html>"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def web_processes(client):
    """The client's WebKitWebProcess children (same process group)."""
    found = subprocess.run(["pgrep", "-g", str(client.process.pid), "-f", "WebKitWebProcess"],
                           capture_output=True, text=True)
    return [int(pid) for pid in found.stdout.split()]


def press_primary_button(window):
    """Clicks the page's empty lower part, then Tab and Return: the first
    link of the client's own page is its primary button."""
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True, timeout=10)
    subprocess.run(["xdotool", "mousemove", "--window", str(window), "600", "700", "click", "1"],
                   check=True, timeout=10)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Tab", "Return"], check=True, timeout=10)


def test_an_unreachable_base_shows_the_failure_page_and_recovers_once_the_server_listens(profile, launch):
    port = free_port()
    base = f"http://127.0.0.1:{port}"
    profile.seed(base)
    client = launch()
    client.wait_for_line(rf"\[wv\] failure page for {base}/specs \(G_IO_ERROR_CONNECTION_REFUSED\)")
    # The engine's own one-line error page never shows.
    assert not any("loadStop: " in line and "about:" in line for line in client.lines)

    late = Server(port=port)
    try:
        late.pages["/specs"] = SPEC_PAGE
        # The network monitor says nothing about a loopback server; the
        # bounded retry finds it.
        late.wait_for_request(r"^/specs$", timeout=40)
        client.wait_for_line(r"console\.LOG: ready", timeout=30)
    finally:
        late.close()


def test_retry_on_the_failure_page_loads_the_address_again(profile, launch):
    port = free_port()
    base = f"http://127.0.0.1:{port}"
    profile.seed(base)
    client = launch()
    window = main_window_id()
    client.wait_for_line(r"\[wv\] failure page for")
    late = Server(port=port)
    try:
        late.pages["/specs"] = SPEC_PAGE
        press_primary_button(window)
        client.wait_for_line(r"\[wv\] retrying .*/specs", timeout=10)
        late.wait_for_request(r"^/specs$", timeout=10)
        client.wait_for_line(r"console\.LOG: ready", timeout=30)
    finally:
        late.close()


def test_a_killed_web_process_shows_the_stopped_page_and_reload_brings_the_page_back(server, launch):
    client = launch()
    window = main_window_id()
    client.wait_for_line(r"console\.LOG: ready")
    processes = wait_until(lambda: web_processes(client), message="a web process")
    requests_before = server.requests.count("/specs")
    for pid in processes:
        os.kill(pid, signal.SIGKILL)
    client.wait_for_line(r"\[wv\] web process ended: crashed or killed")
    client.wait_for_line(rf"\[wv\] stopped page for {server.base}/specs")
    # Nothing reloads until the user asks.
    time.sleep(1)
    assert server.requests.count("/specs") == requests_before

    press_primary_button(window)
    wait_until(lambda: server.requests.count("/specs") > requests_before, message="the page to load again")
    wait_until(lambda: sum("console.LOG: ready" in line for line in client.lines) >= 2,
               message="the page to run again")


def test_a_download_lands_in_the_download_folder_under_unique_names(server, profile, peer, stand_ins, launch):
    stand_ins["notifications"]()
    (profile.config / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Fetched"\n')
    server.pages["/report"] = (b"%PDF-1.4 report", {
        "Content-Type": "application/pdf",
        "Content-Disposition": 'attachment; filename="../report.pdf"',
    })
    server.pages["/specs"] = """<!doctype html><html><head><title>Specs</title></head><body>
<a id="file" href="/report" download>report</a>
<script>
const link = document.getElementById('file');
link.click();
setTimeout(() => link.click(), 1500);
</script></body></html>"""
    client = launch()
    folder = profile.home / "Fetched"
    wait_until(lambda: (folder / "report.pdf").exists() and (folder / "report (1).pdf").exists(),
               timeout=30, message="two downloads in the download folder")
    assert (folder / "report.pdf").read_bytes() == b"%PDF-1.4 report"
    client.wait_for_line(r"\[downloads\] saved .*/Fetched/report \(1\)\.pdf")
    # Nothing lands in the home folder's root.
    assert not (profile.home / "report.pdf").exists()
    # Each finished download is announced with Open and Show in Folder.
    calls = wait_until(lambda: [c for c in notify_calls(peer) if c[3] == "Download complete"][1:] and
                       [c for c in notify_calls(peer) if c[3] == "Download complete"],
                       message="two download notifications")
    assert sorted(call[4] for call in calls) == ["report (1).pdf", "report.pdf"]
    actions = calls[0][5]
    assert actions == ["default", "Open", "button-1", "Open", "button-2", "Show in Folder"]


def test_a_page_of_the_web_cannot_use_the_own_pages_actions(server, launch):
    server.pages["/specs"] = """<!doctype html><html><head><title>Specs</title></head><body><script>
console.log('ready');
location.href = 'tolva-own-page:retry';
</script></body></html>"""
    client = launch()
    client.wait_for_line(r"console\.LOG: ready")
    client.wait_for_line(r"\[wv\] own page action refused")
    time.sleep(0.5)
    assert not any("[wv] retrying" in line for line in client.lines)
    assert not any("tolva-own-page: link" in line for line in client.lines), "never handed to another application"
