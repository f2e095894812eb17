"""The keyboard with the real binary: keys go in through the X test
extension (xdotool), and the pages say what they see: each page reports
when it loads, when it is shown or hidden and its CSS viewport width, which
shrinks as the page is zoomed in."""

import re
import subprocess

from conftest import wait_until

# Each document reports under a random name, so the test can tell tabs and
# reloads of the same URL apart.
TRACKED_PAGE = """<!doctype html><html><head><title>Tracked</title></head><body><h1>Tracked</h1><script>
const name = Math.random().toString(36).slice(2);
let width = 0;
function send(kind) {
  fetch('/report', {method: 'POST', body: JSON.stringify({kind, name, visible: document.visibilityState, width: innerWidth})});
}
send('load');
document.addEventListener('visibilitychange', () => send('visibility'));
setInterval(() => { if (innerWidth !== width) { width = innerWidth; send('width'); } }, 50);
</script></body></html>"""


def main_window():
    def find():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tolva AI$"],
                               capture_output=True, text=True)
        return found.stdout.split()[0] if found.stdout.split() else None
    return wait_until(find, message="the main window to be mapped")


def press(window, *keys):
    # GTK takes keys only in the focused window; there is no window manager
    # under Xvfb to give it the focus.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True, timeout=10)


class Pages:
    """What the tracked pages reported, in order."""

    def __init__(self, server):
        self.server = server

    def reports(self):
        return [r for r in list(self.server.reports) if isinstance(r, dict)]

    def wait(self, predicate, message, timeout=30):
        def check():
            found = [r for r in self.reports() if predicate(r)]
            return found or None
        return wait_until(check, timeout=timeout, message=message)

    def loads(self):
        return [r["name"] for r in self.reports() if r["kind"] == "load"]

    def wait_for_loads(self, count):
        return wait_until(lambda: len(self.loads()) >= count and self.loads(), message=f"{count} page loads")

    def visible_now(self, name):
        """Whether the last visibility report of `name` says visible."""
        states = [r["visible"] for r in self.reports() if r["name"] == name]
        return bool(states) and states[-1] == "visible"

    def wait_visible(self, name, visible=True):
        wait_until(lambda: self.visible_now(name) == visible,
                   message=f"page {name} to be {'shown' if visible else 'hidden'}")

    def width(self, name):
        widths = [r["width"] for r in self.reports() if r["name"] == name]
        return widths[-1] if widths else None


def test_new_close_switch_tabs_and_reload(server, launch):
    server.pages["/specs"] = TRACKED_PAGE
    pages = Pages(server)
    launch()
    first = pages.wait_for_loads(1)[0]
    window = main_window()

    press(window, "ctrl+t")
    second = pages.wait_for_loads(2)[1]
    pages.wait_visible(first, False)
    pages.wait_visible(second)

    press(window, "ctrl+Tab")  # from the last tab it wraps to the first
    pages.wait_visible(first)
    pages.wait_visible(second, False)
    press(window, "ctrl+Page_Down")
    pages.wait_visible(second)
    press(window, "ctrl+shift+Tab")
    pages.wait_visible(first)
    press(window, "alt+9")  # the last tab
    pages.wait_visible(second)
    press(window, "alt+1")
    pages.wait_visible(first)
    press(window, "ctrl+Page_Up")  # from the first it wraps to the last
    pages.wait_visible(second)

    press(window, "ctrl+w")  # closes the second tab; the first comes back
    pages.wait_visible(first)
    press(window, "ctrl+w")  # the last tab is never closed
    press(window, "F5")
    third = pages.wait_for_loads(3)[2]
    assert third not in (first, second)
    pages.wait_visible(third)
    assert len([p for p in server.requests if p == "/specs"]) == 3

    press(window, "ctrl+shift+t")  # the closed second tab comes back, at its URL
    fourth = pages.wait_for_loads(4)[3]
    pages.wait_visible(fourth)
    pages.wait_visible(third, False)


def test_zoom_applies_to_every_tab_and_is_kept(server, profile, launch):
    server.pages["/specs"] = TRACKED_PAGE
    pages = Pages(server)
    client = launch()
    first = pages.wait_for_loads(1)[0]
    window = main_window()
    wait_until(lambda: pages.width(first), message="the first width report")
    plain = pages.width(first)

    press(window, "ctrl+plus")
    wait_until(lambda: pages.width(first) < plain, message="the page to zoom in")
    zoomed = pages.width(first)
    assert abs(zoomed - plain / 1.1) <= 2, (plain, zoomed)

    press(window, "ctrl+t")  # a new tab opens at the same zoom
    second = pages.wait_for_loads(2)[1]
    wait_until(lambda: pages.width(second) == zoomed, message="the new tab at the same zoom")

    press(window, "ctrl+minus", "ctrl+minus")
    wait_until(lambda: pages.width(second) > plain, message="the page to zoom out past 100 %")
    press(window, "ctrl+0")
    wait_until(lambda: pages.width(second) == plain, message="the page back at 100 %")
    press(window, "ctrl+plus", "ctrl+plus")
    wait_until(lambda: pages.width(second) < zoomed, message="the page at 125 %")
    wait_until(lambda: re.search(r"^tolva\.zoom_level=1\.25$", profile.preferences.read_text(), re.M),
               message="the zoom level in the preferences")
    assert "tolva.server_base_url=" in profile.preferences.read_text()

    client.stop()
    launch()
    third = pages.wait_for_loads(3)[2]
    wait_until(lambda: pages.width(third), message="the restarted page's width")
    assert abs(pages.width(third) - plain / 1.25) <= 2, "the next start keeps the zoom level"

    # Ctrl with the wheel turned down (button 5) zooms out a step.
    window = main_window()
    subprocess.run(["xdotool", "mousemove", "--window", window, "600", "500", "keydown", "ctrl", "click", "5",
                    "keyup", "ctrl"], check=True, timeout=10)
    wait_until(lambda: abs(pages.width(third) - plain / 1.1) <= 2, message="the wheel to zoom out to 110 %")


def test_shortcuts_window_opens_on_ctrl_question(server, launch):
    launch()
    server.wait_for_request(r"^/specs$")
    press(main_window(), "ctrl+question")
    wait_until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Keyboard Shortcuts$"],
                                      capture_output=True, text=True).stdout.strip(),
               message="the shortcuts window")


def test_escape_reaches_a_page_that_is_not_loading(server, launch):
    server.pages["/specs"] = """<!doctype html><html><head><title>Keys</title></head><body><script>
    document.addEventListener('keydown', e => fetch('/report', {method: 'POST', body: JSON.stringify({key: e.key})}));
    fetch('/report', {method: 'POST', body: JSON.stringify({key: 'ready'})});
    </script></body></html>"""
    launch()
    server.wait_for_reports(1)
    window = main_window()
    # A click gives the page the keyboard focus. It has loaded, so the stop
    # command is off and Escape is the page's.
    subprocess.run(["xdotool", "mousemove", "--window", window, "600", "500", "click", "1"], check=True, timeout=10)
    wait_until(lambda: press(window, "Escape") or {"key": "Escape"} in server.reports,
               timeout=20, message="the page to receive Escape")


def test_back_and_forward_from_keys_and_mouse_buttons(server, launch):
    shown = """<script>
    addEventListener('pageshow', () => fetch('/report', {method: 'POST', body: JSON.stringify({shown: location.pathname})}));
    </script>"""
    # A click anywhere on the first page follows its link.
    server.pages["/specs"] = (f"<!doctype html><title>One</title>{shown}<a id=next href='/two'>two</a>"
                              "<script>onclick = () => next.click()</script>")
    server.pages["/two"] = f"<!doctype html><title>Two</title>{shown}"
    client = launch()
    server.wait_for_reports(1)
    window = main_window()

    def stops():
        return [line for line in list(client.lines) if line.startswith("[wv] loadStop: ")]

    def shown_paths():
        return [r["shown"] for r in list(server.reports) if isinstance(r, dict) and "shown" in r]

    def expect_next(path, action, *args):
        count, stopped = len(shown_paths()), len(stops())
        action(*args)
        wait_until(lambda: len(shown_paths()) > count and shown_paths()[-1] == path,
                   message=f"{path} to be shown; saw {shown_paths()}")
        # Back and forward are on once the load has ended and the tab knows
        # where it can go; until then their keys are the page's.
        wait_until(lambda: len(stops()) > stopped and stops()[-1].endswith(path), message=f"the load of {path} to end")

    def mouse(button):
        subprocess.run(["xdotool", "mousemove", "--window", window, "600", "500", "click", str(button)],
                       check=True, timeout=10)

    expect_next("/two", mouse, 1)
    expect_next("/specs", press, window, "alt+Left")
    expect_next("/two", press, window, "alt+Right")
    expect_next("/specs", mouse, 8)
    expect_next("/two", mouse, 9)


def test_find_bar_selects_matches_and_gives_escape_back(server, launch):
    # The page reports what is selected (the find bar selects the current
    # match) and the keys it receives.
    server.pages["/specs"] = """<!doctype html><title>Find</title><p>alpha beta alpha gamma</p><script>
    let last = '';
    const send = value => fetch('/report', {method: 'POST', body: JSON.stringify(value)});
    setInterval(() => {
      const now = String(getSelection());
      if (now !== last) { last = now; send({selected: now}); }
    }, 50);
    document.addEventListener('keydown', e => send({key: e.key}));
    send({ready: true});
    </script>"""
    client = launch()
    server.wait_for_reports(1)
    client.wait_for_line(r"^\[wv\] loadStop: ")
    window = main_window()
    press(window, "ctrl+f")
    subprocess.run(["xdotool", "type", "--delay", "20", "alpha"], check=True, timeout=10)
    wait_until(lambda: {"selected": "alpha"} in server.reports, message="the first match to be selected")
    press(window, "Return")
    press(window, "Escape")  # closes the bar; the page does not see it
    press(window, "Escape")  # the page has the focus again and nothing loads
    wait_until(lambda: {"key": "Escape"} in server.reports, message="the page to receive Escape")
    assert server.reports.count({"key": "Escape"}) == 1, server.reports
