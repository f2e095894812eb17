"""The display the end-to-end tests run on: X11 (each test process's own
Xvfb, the default) or Wayland (each test process's own headless weston),
chosen by TOLVA_E2E_DISPLAY. A test that runs on both looks at and closes
windows through this module; tests marked `wayland` run on both, the others
on X11 only (see conftest.py)."""

import os

BACKEND = os.environ.get("TOLVA_E2E_DISPLAY", "x11")
if BACKEND not in ("x11", "wayland"):
    raise RuntimeError(f"TOLVA_E2E_DISPLAY must be x11 or wayland, not {BACKEND!r}")

if BACKEND == "wayland":
    from wayland import close_until_hidden, is_mapped  # noqa: F401
else:
    from x11 import close_until_hidden, is_mapped  # noqa: F401
