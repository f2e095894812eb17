"""Small Wayland helpers: a headless weston for one test process, and
looking at and closing the client's window through it.

weston's headless backend has no input device and no protocol through which
another client could see or close a window, so the compositor answers
itself: its debug protocol (weston --debug) prints the scene graph, where
every mapped top-level window is listed with its title, and a small module
of ours (weston/close_toplevels.c) adds a debug stream that asks every
top-level window to close, as a window's close button would.
"""

import os
import re
import subprocess
import time
from pathlib import Path


def start_compositor(runtime_dir, close_module):
    """Starts weston in `runtime_dir` (a folder only this user reads) and
    gives the process and the absolute path of its socket."""
    socket = Path(runtime_dir) / "wayland-tolva"
    env = dict(os.environ, XDG_RUNTIME_DIR=str(runtime_dir))
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    process = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", f"--socket={socket.name}", "--idle-time=0",
         "--width=1280", "--height=1024", "--debug", f"--modules={close_module}",
         f"--log={Path(runtime_dir) / 'weston.log'}"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # weston adds its socket once its shell and modules are loaded.
    deadline = time.monotonic() + 30
    while not socket.exists():
        if process.poll() is not None or time.monotonic() > deadline:
            process.kill()
            log = Path(runtime_dir) / "weston.log"
            raise RuntimeError("weston did not start:\n" + (log.read_text() if log.exists() else ""))
        time.sleep(0.02)
    return process, str(socket)


def _debug_stream(name):
    """What weston prints on one of its debug streams, for the compositor in
    WAYLAND_DISPLAY."""
    out = subprocess.run(["weston-debug", name], capture_output=True, text=True, timeout=30)
    assert out.returncode == 0, out.stderr
    return out.stdout


def is_mapped(title):
    return re.search(rf"top-level window '{re.escape(title)}'", _debug_stream("scene-graph")) is not None


def request_close(title):
    """Asks every top-level window to close; true when one had `title`."""
    return f"closed {title}" in _debug_stream("close-toplevels").splitlines()
