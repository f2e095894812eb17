"""The spec-URL callout under a chip copies on every click, also on a click
that follows the pointer's arrival without further motion."""

import subprocess
import time

from Xlib import X, Xatom, display

from conftest import wait_until
from test_shell import main_window_id, page

SPEC_PATH = "/team/project/specs/abc"
CHIP = (190, 24)  # the first chip, right of the drag area and Back
CALLOUT = (190, 75)  # the card that hangs under it


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=10)


class Clipboard:
    """Takes the X clipboard away from the client and reads it back."""

    def __init__(self):
        self.display = display.Display()
        self.window = self.display.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.clipboard = self.display.intern_atom("CLIPBOARD")

    def take(self):
        self.window.set_selection_owner(self.clipboard, X.CurrentTime)
        self.display.sync()

    def owned_by_us(self):
        return self.display.get_selection_owner(self.clipboard) == self.window

    def text(self):
        target = self.display.intern_atom("UTF8_STRING")
        prop = self.display.intern_atom("TOLVA_TEST")
        self.window.convert_selection(self.clipboard, target, prop, X.CurrentTime)
        self.display.flush()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == X.SelectionNotify:
                    value = self.window.get_full_property(prop, X.AnyPropertyType)
                    return value.value.decode() if value else None
            time.sleep(0.05)
        return None

    def close(self):
        self.display.close()


def test_every_click_on_the_callout_copies(server, launch):
    server.pages["/specs"] = page(f"location.replace('{SPEC_PATH}');", "Specs")
    server.pages[SPEC_PATH] = page(title="Spec")
    client = launch()
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}{SPEC_PATH}$")
    window = str(main_window_id())
    clipboard = Clipboard()
    try:
        for attempt in range(4):
            clipboard.take()
            xdotool("mousemove", "--window", window, *map(str, CHIP))
            time.sleep(0.3)  # the callout opens
            xdotool("mousemove", "--window", window, *map(str, CALLOUT))
            time.sleep(0.3)
            xdotool("click", "1")
            wait_until(lambda: not clipboard.owned_by_us(), timeout=5, message=f"click {attempt + 1} to copy")
            # Away from both, so the next round opens the callout afresh.
            xdotool("mousemove", "--window", window, "600", "600")
            time.sleep(0.4)
        assert clipboard.text() == server.base + SPEC_PATH
    finally:
        clipboard.close()
