"""The display the end-to-end tests run on: X11 (each test process's own
Xvfb, the default) or Wayland (each test process's own headless weston),
chosen by TOLVA_E2E_DISPLAY. A test that runs on both looks at and closes
windows through this module; tests marked `wayland` run on both, the others
on X11 only (see conftest.py)."""

import os
import time

BACKEND = os.environ.get("TOLVA_E2E_DISPLAY", "x11")
if BACKEND not in ("x11", "wayland"):
    raise RuntimeError(f"TOLVA_E2E_DISPLAY must be x11 or wayland, not {BACKEND!r}")

if BACKEND == "wayland":
    from wayland import is_mapped, request_close
else:
    from x11 import is_mapped, request_close


def close_until_hidden(title, timeout=30):
    """Closes the window as a window manager or compositor would, until it
    is hidden.

    Early in a run, while the window is still taking its first size, GTK
    drops close requests on X11 (seen on a loaded machine for several
    seconds), so the request is repeated as an impatient user would.
    """
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        assert request_close(title), f"no window titled {title!r}"
        second_later = time.monotonic() + 1
        while time.monotonic() < second_later:
            if not is_mapped(title):
                return
            time.sleep(0.05)
    raise AssertionError(f"the window {title!r} did not hide")
