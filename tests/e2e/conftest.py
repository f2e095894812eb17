"""End-to-end harness: the real `tolva` binary against a loopback server.

Each test gets
  * `server`: a threaded HTTP server on 127.0.0.1 that serves fixture pages,
    records every request and collects what pages POST to /report;
  * `bus`: a private D-Bus session bus (no service activation), so stand-in
    daemons started by the test are the only peers;
  * `profile`: a temporary HOME with XDG folders and the preferences seeded
    with the server's base URL;
  * `launch`: starts the client on that bus with that profile and gives a
    `Client` handle that reads its standard output line by line.

Each test process (one per pytest-xdist worker) has its own display, so
tests that run at the same time never share a screen, focus or pointer: an
X server (Xvfb), or with TOLVA_E2E_DISPLAY=wayland a headless weston. On
Wayland only the tests marked `wayland` run; the others are deselected
(they read pixels or type through the X test extension).
"""

import http.server
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.parse
from pathlib import Path

import pytest

import desktop
import wayland

HERE = Path(__file__).resolve().parent
SOURCE_DIR = Path(os.environ.get("TOLVA_SOURCE_DIR", HERE.parent.parent))
BINARY = os.environ.get("TOLVA_BINARY", str(SOURCE_DIR / "build" / "tolva"))
# The CMake build tree the binary comes from (its install and package steps).
BUILD_DIR = Path(os.environ.get("TOLVA_BUILD_DIR", SOURCE_DIR / "build"))

# A StatusNotifierWatcher that prints "registered <sender> <service>" for
# every item that registers, as a panel's watcher would record it.
TRAY_WATCHER = r'''
import sys
from gi.repository import Gio, GLib

XML = """<node><interface name="org.kde.StatusNotifierWatcher">
 <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
 <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
 <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
 <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
 <property name="ProtocolVersion" type="i" access="read"/>
</interface></node>"""
items = []

def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "RegisterStatusNotifierItem":
        service = parameters.unpack()[0]
        items.append(service)
        print("registered", sender, service, flush=True)
    invocation.return_value(None)

def on_property(connection, sender, path, interface, name):
    return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0)}[name]

flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
connection = Gio.DBusConnection.new_for_address_sync(sys.argv[1], flags, None, None)
info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
connection.register_object("/StatusNotifierWatcher", info, on_call, on_property, None)
Gio.bus_own_name_on_connection(connection, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE,
                               lambda *a: print("ready", flush=True), None)
GLib.MainLoop().run()
'''

DEFAULT_PAGE = """<!doctype html><html><head><title>Specs</title></head>
<body><h1>Specs</h1><script>console.log('ready')</script></body></html>"""


class Server:
    """A page is text, bytes, or (body, {header: value}) for a response with
    headers of its own (a download's Content-Disposition)."""

    def __init__(self, port=0):
        self.pages = {"/specs": DEFAULT_PAGE}
        self.requests = []
        self.reports = []
        self._changed = threading.Condition()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def _record(self):
                with server._changed:
                    server.requests.append(self.path)
                    server._changed.notify_all()

            def do_GET(self):
                self._record()
                path = urllib.parse.urlsplit(self.path).path
                page = server.pages.get(path)
                if page is None:
                    self.send_response(404)
                    self.send_header("Content-Type", "text/plain")
                    self.end_headers()
                    self.wfile.write(b"not found")
                    return
                headers = {"Content-Type": "text/html; charset=utf-8"}
                if isinstance(page, tuple):
                    page, extra = page
                    headers.update(extra)
                body = page.encode() if isinstance(page, str) else page
                self.send_response(200)
                for name, value in headers.items():
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                self._record()
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length).decode()
                try:
                    value = json.loads(body)
                except ValueError:
                    value = body
                with server._changed:
                    server.reports.append(value)
                    server._changed.notify_all()
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.port = self.httpd.server_address[1]
        self.base = f"http://127.0.0.1:{self.port}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def wait_for_request(self, pattern, timeout=30):
        """Waits for a request whose path (with query) matches `pattern`."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for path in self.requests:
                    if regex.search(path):
                        return path
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise AssertionError(f"no request matching {pattern!r}; saw {self.requests}")
                self._changed.wait(remaining)

    def wait_for_reports(self, count, timeout=30):
        deadline = time.monotonic() + timeout
        with self._changed:
            while len(self.reports) < count:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise AssertionError(f"expected {count} reports, got {self.reports}")
                self._changed.wait(remaining)
            return list(self.reports)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Bus:
    def __init__(self):
        self.process = subprocess.Popen(
            ["dbus-daemon", f"--config-file={HERE / 'private-bus.conf'}", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("private D-Bus daemon did not start")

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class Profile:
    def __init__(self, base_url):
        self.root = Path(tempfile.mkdtemp(prefix="tolva-e2e-"))
        self.home = self.root / "home"
        self.config = self.root / "config"
        self.data = self.root / "data"
        self.cache = self.root / "cache"
        for folder in (self.home, self.config, self.data, self.cache):
            folder.mkdir(parents=True)
        self.preferences = self.config / "tolva" / "preferences.ini"
        if base_url is not None:
            self.seed(base_url)

    def seed(self, base_url):
        self.preferences.parent.mkdir(parents=True, exist_ok=True)
        self.preferences.write_text(f"[preferences]\ntolva.server_base_url={base_url}\n")

    def env(self):
        return {
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_DATA_HOME": str(self.data),
            "XDG_CACHE_HOME": str(self.cache),
            "XDG_RUNTIME_DIR": str(self.root),
        }

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Client:
    def __init__(self, args, env):
        self.lines = []
        self._queue = queue.Queue()
        self.process = subprocess.Popen(
            [BINARY, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True, errors="replace", start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            line = line.rstrip("\n")
            self.lines.append(line)
            self._queue.put(line)

    def wait_for_line(self, pattern, timeout=30):
        """Waits for an output line matching `pattern` (seen before or later)."""
        regex = re.compile(pattern)
        for line in list(self.lines):
            if regex.search(line):
                return line
        deadline = time.monotonic() + timeout
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                tail = "\n".join(self.lines[-40:])
                raise AssertionError(f"no output line matching {pattern!r}; last lines:\n{tail}")
            try:
                line = self._queue.get(timeout=remaining)
            except queue.Empty:
                continue
            if regex.search(line):
                return line

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.running():
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        else:
            # The client is gone; its web processes may not be.
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def client_env(profile, bus, extra=None):
    env = dict(os.environ)
    env.update(profile.env())
    env.update(bus.env())
    env.update({
        "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1",
        "WEBKIT_DISABLE_DMABUF_RENDERER": "1",
        "LIBGL_ALWAYS_SOFTWARE": "1",
        "GDK_BACKEND": desktop.BACKEND,
        "NO_AT_BRIDGE": "1",
        "GTK_A11Y": "none",
        "GSETTINGS_BACKEND": "memory",
        # Nothing leaves the machine: any request that is not for the
        # loopback server goes to a closed local port.
        "GIO_USE_PROXY_RESOLVER": "libproxy",
        "http_proxy": "http://127.0.0.1:9",
        "https_proxy": "http://127.0.0.1:9",
        "no_proxy": "127.0.0.1,localhost",
    })
    env.update(extra or {})
    return env


def pytest_configure(config):
    config.addinivalue_line("markers", "wayland: the test runs on Wayland too (TOLVA_E2E_DISPLAY=wayland)")


def pytest_collection_modifyitems(config, items):
    if desktop.BACKEND != "wayland":
        return
    deselected = [item for item in items if item.get_closest_marker("wayland") is None]
    if deselected:
        config.hook.pytest_deselected(items=deselected)
        items[:] = [item for item in items if item.get_closest_marker("wayland") is not None]


@pytest.fixture(scope="session", autouse=True)
def private_display():
    """Starts this process's own display server and points the clients at it."""
    if desktop.BACKEND == "wayland":
        yield from private_wayland_display()
    else:
        yield from private_x_display()


def private_x_display():
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    # Xvfb writes the display number once it accepts connections.
    with os.fdopen(read_end) as announced:
        number = announced.readline().strip()
    if not number:
        process.kill()
        raise RuntimeError("Xvfb did not start")
    previous = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = f":{number}"
    yield os.environ["DISPLAY"]
    if previous is None:
        del os.environ["DISPLAY"]
    else:
        os.environ["DISPLAY"] = previous
    process.terminate()
    process.wait(timeout=10)


def private_wayland_display():
    # The clients get no X display at all, so nothing can fall back to X11.
    previous = {name: os.environ.pop(name, None) for name in ("DISPLAY", "WAYLAND_DISPLAY")}
    runtime_dir = Path(tempfile.mkdtemp(prefix="tolva-e2e-weston-"))
    process, socket = wayland.start_compositor(runtime_dir, BUILD_DIR / "tests" / "e2e" / "close_toplevels.so")
    # An absolute path: each test gives the client its own XDG_RUNTIME_DIR.
    os.environ["WAYLAND_DISPLAY"] = socket
    yield socket
    del os.environ["WAYLAND_DISPLAY"]
    for name, value in previous.items():
        if value is not None:
            os.environ[name] = value
    process.terminate()
    process.wait(timeout=10)
    shutil.rmtree(runtime_dir, ignore_errors=True)


@pytest.fixture
def server():
    s = Server()
    yield s
    s.close()


@pytest.fixture
def bus():
    b = Bus()
    yield b
    b.close()


@pytest.fixture
def profile(server):
    p = Profile(server.base)
    yield p
    p.close()


@pytest.fixture
def launch(profile, bus):
    clients = []

    def start(*args, env=None):
        client = Client(list(args), client_env(profile, bus, env))
        clients.append(client)
        return client

    yield start
    for client in reversed(clients):
        client.stop()


@pytest.fixture
def tray_host(bus):
    """A tray host on the test's bus: a closed window then hides to the tray
    (with no tray host, closing minimises it instead)."""
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address)
    process = subprocess.Popen(["/usr/bin/python3", "-c", TRAY_WATCHER, bus.address], env=env,
                               stdout=subprocess.PIPE, text=True)
    try:
        if process.stdout.readline().strip() != "ready":
            raise RuntimeError("the StatusNotifierWatcher stand-in did not start")
        # Its later lines are not read; drain them so it never blocks.
        threading.Thread(target=process.stdout.read, daemon=True).start()
        yield process
    finally:
        process.terminate()
        process.wait(timeout=10)


def wait_until(predicate, timeout=20, interval=0.1, message="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {message}")
