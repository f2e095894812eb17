"""The application shell with the real binary: tolva: links, windows that
pages open, the server base dialog and how the tab strip looks."""

import re
import subprocess

import pytest

from conftest import BINARY, client_env, wait_until
import desktop
import x11

LINK = "tolva://specs/abc?x=1#top"
LINK_RE = re.escape(LINK)


def page(script="", title="Page"):
    return f"<!doctype html><html><head><title>{title}</title></head><body><h1>{title}</h1><script>{script}</script></body></html>"


def report(expression):
    """A script fragment that POSTs `expression` as JSON to the test server."""
    return f"fetch('/report', {{method: 'POST', body: JSON.stringify({expression})}});"


# The sign-in popup, whatever host its title names.
SIGN_IN = re.compile(r"Sign in.*")


def window_ids(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True)
    return [int(line) for line in found.stdout.split()]


def main_window_id():
    return wait_until(lambda: (window_ids("Tolva AI") or [None])[0], message="the main window to be mapped")


def send_keys(window, *keys):
    # GTK takes key presses only in the window that has the keyboard focus;
    # there is no window manager under Xvfb to give it.
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True, timeout=10)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True, timeout=10)


def screenshot(window, path):
    # The harness's display has 24 bits a pixel; with fewer, colours are not the theme's.
    assert x11.screen_depth() >= 24, "the display has fewer than 24 bits a pixel"
    subprocess.run(["import", "-window", str(window), str(path)], check=True, timeout=30)
    return path


def pixel_row(path, y, width):
    """The (r, g, b) pixels of one row of a PNG, read with ImageMagick."""
    out = subprocess.run(["convert", str(path), "-crop", f"{width}x1+0+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    return [tuple(int(v) for v in re.search(r"\((\d+),(\d+),(\d+)", line).groups())
            for line in out.splitlines()[1:]]


STRIP_Y = 16  # inside the 48 px strip, through the chips but above their titles
SURFACE_X = 40  # in the empty drag area at the strip's left end


def strip_colour(shot):
    return pixel_row(shot, STRIP_Y, SURFACE_X + 1)[SURFACE_X]


def chips(shot):
    """The colours of the chips in the strip: runs wider than any button that
    differ from the strip's own colour, between the back and new-tab buttons."""
    row = pixel_row(shot, STRIP_Y, 1000)
    surface = row[SURFACE_X]
    runs, start = [], None
    for x in range(125, len(row)):
        differs = max(abs(a - b) for a, b in zip(row[x], surface)) > 6
        if differs and start is None:
            start = x
        elif not differs and start is not None:
            if x - start > 60:
                runs.append(row[(start + x) // 2])
            start = None
    return runs


def close_to(colour, expected, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


# --- tolva: links ----------------------------------------------------------

@pytest.mark.wayland
def test_link_from_a_second_start_opens_in_the_running_window(server, profile, bus, tray_host, launch):
    server.pages["/specs/abc"] = page(title="abc")
    client = launch()
    server.wait_for_request(r"^/specs$")
    client.wait_for_line(r"^\[deeplink\] getInitialLink => null$")
    # A window closed to the tray only hides; the link brings it back.
    wait_until(lambda: desktop.is_mapped("Tolva AI"), message="the window to appear")
    desktop.close_until_hidden("Tolva AI")

    second = subprocess.run([BINARY, LINK], env=client_env(profile, bus), timeout=30, capture_output=True)
    assert second.returncode == 0, second.stdout + second.stderr
    server.wait_for_request(r"^/specs/abc\?x=1$")
    client.wait_for_line(rf"^\[deeplink\] stream event: {LINK_RE}$")
    client.wait_for_line(rf"^\[deeplink\] resolve\({LINK_RE}, base={server.base}\) => {server.base}/specs/abc\?x=1#top$")
    # The log writes URLs without query and fragment.
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/specs/abc$")
    wait_until(lambda: desktop.is_mapped("Tolva AI"), message="the window to come to the front")
    assert client.running()


# What the web view loads (path and query, fragment) for each forwarded link;
# None: nothing is loaded.
FORWARDED = [
    ("TOLVA://Specs/abc", "/specs/abc", ""),
    ("tolva:///specs/Abc", "/specs/Abc", ""),
    ("tolva://specs/a%2Fb", "/specs/a%2Fb", ""),
    ("tolva://specs//abc/?", "/specs/abc?", ""),
    ("tolva://specs/abc?q=1#", "/specs/abc?q=1", ""),
    ("tolva:///", None, None),
    ("tolva://specs/last", "/specs/last", ""),  # the one before it left nothing pending
]


def test_forwarded_links_resolve_under_the_base(server, profile, bus, launch):
    client = launch()
    client.wait_for_line(r"^\[deeplink\] getInitialLink => null$")
    for link, path, fragment in FORWARDED:
        seen = len(client.lines)
        forwarded = subprocess.run([BINARY, link], env=client_env(profile, bus), timeout=30, capture_output=True)
        assert forwarded.returncode == 0, forwarded.stdout + forwarded.stderr
        line = client.wait_for_line(rf"^\[deeplink\] resolve\({re.escape(link)}, base=")
        if path is None:
            assert line.endswith(" => null"), line
            continue
        assert line.endswith(f" => {server.base}{path}{fragment}"), line
        # The log writes URLs without query and fragment.
        logged = f"[wv] loadStop: {server.base}{path.split('?')[0]}"
        wait_until(lambda: logged in client.lines[seen:], message=f"{link} to load")
    assert client.running()


@pytest.mark.wayland
def test_launch_link_loads_once_the_tab_exists(server, launch):
    server.pages["/specs/abc"] = page(title="abc")
    client = launch(LINK)
    client.wait_for_line(rf"^\[deeplink\] getInitialLink => {LINK_RE}$")
    server.wait_for_request(r"^/specs/abc\?x=1$")
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/specs/abc$")


def test_of_two_launch_links_only_the_newest_loads(server, launch):
    for name in ("one", "two"):
        server.pages[f"/specs/{name}"] = page(title=name)
    client = launch("tolva://specs/one", "tolva://specs/two")
    server.wait_for_request(r"^/specs/two$")
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/specs/two$")
    # Both were read; the first never reached the web view.
    client.wait_for_line(r"^\[deeplink\] resolve\(tolva://specs/one, ")
    assert "/specs/one" not in server.requests


# --- Windows that pages open ------------------------------------------------

def test_window_open_with_a_url_opens_a_new_active_tab(server, launch, tmp_path):
    server.pages["/specs"] = page(f"window.open('http://localhost:{server.port}/other');", "Specs")
    server.pages["/other"] = page(title="Other")
    client = launch()
    server.wait_for_request(r"^/other$")
    client.wait_for_line(rf"^\[wv\] loadStop: http://localhost:{server.port}/other$")
    assert not x11.is_mapped(SIGN_IN)
    assert server.requests.count("/specs") == 1
    # Two chips, the new last one in the active colour; the first tab was
    # left as it was.
    window = main_window_id()
    shown = wait_until(lambda: (lambda c: c if len(c) == 2 else None)(chips(screenshot(window, tmp_path / "tabs.png"))),
                       message="two chips in the strip")
    assert shown[0] != shown[1]


def test_a_foreign_tab_that_rewrites_its_url_to_a_huge_path_leaves_the_client_running(server, launch):
    # Every URL a tab reports is checked for the shape of a spec page, so a
    # site in any tab chooses text that reaches that check.
    other = f"http://localhost:{server.port}"
    server.pages["/specs"] = page(f"window.open('{other}/other');", "Specs")
    server.pages["/other"] = page(
        "history.replaceState(null, '', '/' + 'a'.repeat(4 * 1024 * 1024));"
        "history.replaceState(null, '', '/t/p/specs/' + 'b'.repeat(4 * 1024 * 1024));"
        "setTimeout(function () { location.href = '/after'; }, 500);", "Other")
    server.pages["/after"] = page(title="After")
    client = launch()
    # The client lives on to load the next page of that tab, so it has
    # taken both long URLs in.
    client.wait_for_line(rf"^\[wv\] loadStop: {re.escape(other)}/after$", timeout=60)
    assert client.running()


def test_window_open_for_another_scheme_opens_no_tab(server, launch):
    # Each has a host, so none is a sign-in popup request; a tab would load
    # them (or run the script) on the page's word. Schemes of other
    # applications go to the desktop, but only on the user's gesture, which
    # a script's own window.open is not. The engine itself blocks file:
    # before the client is asked.
    declined = ["javascript", "data"]
    not_handed_over = ["ftp", "ssh"]
    server.pages["/specs"] = page(
        "for (const url of ['ftp://localhost/x', 'javascript://localhost/%0A1', 'data://localhost/,x',"
        "                   'ssh://localhost/x']) window.open(url);"
        f"setTimeout(function () {{ window.open('http://localhost:{server.port}/other'); }}, 300);", "Specs")
    server.pages["/other"] = page(title="Other")
    client = launch()
    client.wait_for_line(rf"^\[wv\] loadStop: http://localhost:{server.port}/other$")
    for scheme in declined:
        client.wait_for_line(rf'^\[wv\] window request declined: a tab opens only http\(s\) URLs, not scheme "{scheme}"$')
    for scheme in not_handed_over:
        client.wait_for_line(rf"^\[wv\] no desktop application opened a {scheme}: link$")
    loads = [line for line in client.lines if line.startswith("[wv] loadStart: ")]
    assert loads == [f"[wv] loadStart: {server.base}/specs", f"[wv] loadStart: http://localhost:{server.port}/other"]


def test_blank_window_open_shows_the_sign_in_popup_until_its_page_closes_it(server, launch):
    server.pages["/specs"] = page(
        "const w = window.open();"
        f"{report('{opened: w !== null}')}"
        "w.location = '/popup-page';", "Specs")
    server.pages["/popup-page"] = page(
        f"{report('{inPopup: true, hasOpener: window.opener !== null}')}"
        # Closes itself once the test has seen it: when /go exists.
        "const poll = () => fetch('/go').then(r => r.ok ? window.close() : setTimeout(poll, 100));"
        "poll();", "Popup")
    client = launch()
    server.wait_for_request(r"^/popup-page$")
    wait_until(lambda: x11.is_mapped(SIGN_IN), message="the sign-in popup to be mapped")
    reports = server.wait_for_reports(2)
    assert {"opened": True} in reports
    assert {"inPopup": True, "hasOpener": True} in reports
    client.wait_for_line(rf"^\[wv-popup\] loadStop: {server.base}/popup-page$")

    server.pages["/go"] = "go"
    wait_until(lambda: not x11.is_mapped(SIGN_IN), message="window.close() to close the popup")
    assert x11.is_mapped("Tolva AI")
    assert client.running()
    # The shell reloads nothing when the popup closes.
    assert server.requests.count("/specs") == 1


def test_sign_in_popup_names_its_host_and_closes_on_escape(server, launch):
    server.pages["/specs"] = page("const w = window.open(); w.location = '/popup-page';", "Specs")
    server.pages["/popup-page"] = page(report("{loaded: true}"), "Popup")
    launch()
    server.wait_for_reports(1)
    # The title follows the popup from its blank start to the page's host.
    popup = wait_until(lambda: (window_ids("Sign in – 127\\.0\\.0\\.1") or [None])[0],
                       message="the popup's title to name its host")
    send_keys(popup, "Escape")
    wait_until(lambda: not x11.is_mapped(SIGN_IN), message="Escape to close the popup")
    assert x11.is_mapped("Tolva AI")


def click(window, x, y):
    subprocess.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1"],
                   check=True, timeout=10)


def test_sign_in_popup_ignores_clicks_outside_and_closes_with_its_button(server, launch):
    server.pages["/specs"] = page("const w = window.open(); w.location = '/popup-page';", "Specs")
    server.pages["/popup-page"] = page(
        f"{report('{loaded: true}')}"
        f"document.addEventListener('keydown', event => {{ {report('{key: event.key}')} }});", "Popup")
    launch()
    server.wait_for_reports(1)
    wait_until(lambda: x11.is_mapped(SIGN_IN), message="the sign-in popup to be mapped")
    popup = window_ids("Sign in.*")[0]

    # Both windows sit at the top left (no window manager places them); the
    # main window shows outside the popup's 480 px.
    click(main_window_id(), 800, 400)
    # A key typed into the popup afterwards reaches its page only if the
    # click left the popup open: events are handled in order.
    send_keys(popup, "k")
    assert server.wait_for_reports(2)[-1] == {"key": "k"}
    assert x11.is_mapped(SIGN_IN)

    click(popup, 480 - 29, 27)  # the close button at the header's end
    wait_until(lambda: not x11.is_mapped(SIGN_IN), message="the close button to close the popup")
    assert server.requests.count("/specs") == 1


# --- Server base dialog -----------------------------------------------------

def test_ctrl_comma_changes_the_base_and_every_tab_reloads(server, profile, launch):
    other_base = f"http://localhost:{server.port}"
    server.pages["/specs"] = page(f"if (location.host === '127.0.0.1:{server.port}') window.open('/second');", "Specs")
    server.pages["/second"] = page(title="Second")
    client = launch()
    server.wait_for_request(r"^/second$")
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/second$")

    send_keys(main_window_id(), "ctrl+comma")
    dialog = wait_until(lambda: (window_ids("Server base URL") or [None])[0], message="the server base dialog")
    send_keys(dialog, "ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "5", other_base], check=True, timeout=30)
    send_keys(dialog, "Return")

    # Both tabs show the new base's /specs: two loads of the home page.
    def reloads():
        return [line for line in client.lines if line == f"[wv] loadStart: {other_base}/specs"]
    wait_until(lambda: len(reloads()) >= 2, timeout=30, message="both tabs to load the new base")
    wait_until(lambda: not x11.is_mapped("Server base URL"), message="the dialog to close")
    wait_until(lambda: f"tolva.server_base_url={other_base}\n" in profile.preferences.read_text(),
               message="the new base in the preferences file")
    assert len(reloads()) == 2


def test_dialog_closed_without_a_new_base_changes_nothing(server, profile, launch):
    client = launch()
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/specs$")
    window = main_window_id()
    saved = profile.preferences.read_text()
    # Escape; then an emptied field, which Return cannot save, left with
    # Escape; then the current base with blanks around it.
    for keys in (["Escape"], ["ctrl+a", "BackSpace", "Return", "Escape"],
                 ["Home", "space", "End", "space", "Return"]):
        send_keys(window, "ctrl+comma")
        dialog = wait_until(lambda: (window_ids("Server base URL") or [None])[0], message="the server base dialog")
        send_keys(dialog, *keys)
        wait_until(lambda: not window_ids("Server base URL"), message=f"{keys} to close the dialog")
    assert server.requests.count("/specs") == 1
    assert profile.preferences.read_text() == saved
    assert not [line for line in client.lines if "loadStart" in line and not line.endswith(f"{server.base}/specs")]


# --- How the strip looks ----------------------------------------------------

@pytest.mark.parametrize("mode, background, looks_right", [
    ("light", "#FFFFFF", lambda colour: min(colour) > 240),
    ("dark", "#1B1E24", lambda colour: close_to(colour, (0x1B, 0x1E, 0x24))),
], ids=["light", "dark"])
def test_strip_follows_the_page_theme(server, launch, tmp_path, mode, background, looks_right):
    server.pages["/specs"] = page(
        f"window.tolva.callHandler('setTheme', {{mode: '{mode}', background: '{background}'}})"
        f".then(envelope => {{ {report('envelope')} }});"
        "if (location.pathname === '/specs') window.open('/second');", "Specs")
    server.pages["/second"] = page(title="Second tab")
    client = launch()
    assert server.wait_for_reports(1) == [{"ok": True}]
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/second$")
    window = main_window_id()
    # The strip is repainted on a later frame than the one the call ends in.
    shot = tmp_path / f"{mode}.png"
    wait_until(lambda: looks_right(strip_colour(screenshot(window, shot))), message=f"a {mode} strip")
    # Both chips stand out from the strip, and from each other.
    inactive, active = wait_until(lambda: (lambda c: c if len(c) == 2 else None)(chips(screenshot(window, shot))),
                                  message="two chips in the strip")
    assert inactive != active
