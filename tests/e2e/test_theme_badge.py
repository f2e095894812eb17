"""The dock badge summed over tabs, as the launcher sees it on the session
bus, the page's theme painted into the window, and the tray icon chosen
from the desktop's colour scheme."""

import json
import os
import select
import subprocess
import threading

import pytest

from conftest import wait_until
import desktop

# Prints one JSON line per launcher-entry update seen on the bus.
WATCHER = r"""
import json, sys
from gi.repository import Gio, GLib
bus = Gio.DBusConnection.new_for_address_sync(
    sys.argv[1], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
def on_update(connection, sender, path, interface, member, parameters):
    uri, properties = parameters.unpack()
    print(json.dumps({"uri": uri, "path": path, **properties}), flush=True)
bus.signal_subscribe(None, "com.canonical.Unity.LauncherEntry", "Update", None, None,
                     Gio.DBusSignalFlags.NONE, on_update)
print("ready", flush=True)
GLib.MainLoop().run()
"""


class LauncherWatcher:
    def __init__(self, address):
        self.updates = []
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", WATCHER, address],
                                        stdout=subprocess.PIPE, text=True)
        assert self.process.stdout.readline().strip() == "ready"
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.updates.append(json.loads(line))

    def counts(self):
        return [(u["count"], u["count-visible"]) for u in self.updates]

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


# Tab A reports 3 and opens tab B on the same origin; B reports 4; once the
# test allows it (/go), A reports 0 and then sets the theme.
TAB_A = """<!doctype html><html><head><title>Tab A</title></head><body><script>
(async function () {
  const call = (name, args) => window.tolva.callHandler(name, args);
  const report = (value) => fetch('/report', {method: 'POST', body: JSON.stringify(value)});
  await report({tab: 'A', envelope: await call('setBadge', {count: 3})});
  window.open('/tab-b', '_blank');
  while ((await fetch('/go')).status !== 200) await new Promise(r => setTimeout(r, 200));
  await report({tab: 'A', envelope: await call('setBadge', {count: '0'})});
  await report({tab: 'A', envelope: await call('setTheme', {mode: ' Dark ', background: '#202830'})});
  await report({tab: 'A', envelope: await call('setTheme', {mode: 'system'})});
  await report({tab: 'A', envelope: await call('setBadge', {count: -1})});
})();
</script></body></html>"""

TAB_B = """<!doctype html><html><head><title>Tab B</title></head><body><script>
(async function () {
  const envelope = await window.tolva.callHandler('setBadge', {count: 4.0});
  fetch('/report', {method: 'POST', body: JSON.stringify({tab: 'B', envelope: envelope})});
})();
</script></body></html>"""


def pixel(display, x, y):
    """The screen's colour at (x, y) as (red, green, blue)."""
    shot = subprocess.run(["import", "-display", display, "-window", "root", "-crop", f"1x1+{x}+{y}",
                           "-depth", "8", "rgb:-"], capture_output=True, timeout=30)
    assert shot.returncode == 0, shot.stderr
    return tuple(shot.stdout[:3])


def close_to(color, expected, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(color, expected))


@pytest.mark.wayland
def test_badge_sums_tabs_and_theme_paints_the_window(server, bus, launch):
    watcher = LauncherWatcher(bus.address)
    try:
        server.pages["/specs"] = TAB_A
        server.pages["/tab-b"] = TAB_B
        client = launch()

        reports = server.wait_for_reports(2, timeout=60)
        assert {"tab": "A", "envelope": {"ok": True, "count": 3}} in reports
        assert {"tab": "B", "envelope": {"ok": True, "count": 4}} in reports
        wait_until(lambda: len(watcher.updates) >= 2, message="two launcher updates")
        assert watcher.counts() == [(3, True), (7, True)]
        assert watcher.updates[0]["uri"] == "application://com.corvane.Tolva.desktop"
        assert watcher.updates[0]["path"].startswith("/com/canonical/unity/launcherentry/")

        # weston's headless backend draws nothing, so on Wayland the theme is
        # seen in the bridge's answers only.
        reads_pixels = desktop.BACKEND == "x11"
        if reads_pixels:
            display = os.environ["DISPLAY"]
            before = pixel(display, 700, 24)
            assert not close_to(before, (0x20, 0x28, 0x30)), before

        server.pages["/go"] = "go"
        reports = server.wait_for_reports(6, timeout=60)
        assert [r["envelope"] for r in reports[2:]] == [
            {"ok": True, "count": 0},
            {"ok": True},
            {"ok": False, "error": 'setTheme requires "mode" to be "light" or "dark"'},
            {"ok": False, "error": 'setBadge "count" must be >= 0'},
        ]
        # A's 0 leaves B's 4 as the total; the refused -1 sends nothing.
        wait_until(lambda: len(watcher.updates) >= 3, message="the third launcher update")
        assert watcher.counts() == [(3, True), (7, True), (4, True)]

        # The empty part of the tab strip shows the background the page chose
        # (further left sit the tab chips).
        if reads_pixels:
            try:
                wait_until(lambda: close_to(pixel(display, 700, 24), (0x20, 0x28, 0x30)),
                           message="the tab strip to take the page's background")
            except AssertionError:
                subprocess.run(["import", "-display", display, "-window", "root", "/tmp/tolva-theme-failure.png"])
                raise AssertionError(f"pixel (700, 24) is {pixel(display, 700, 24)}, not close to (32, 40, 48); "
                                     "screen saved to /tmp/tolva-theme-failure.png")
        assert client.running()
    finally:
        watcher.close()


# A stand-in settings portal answering one color-scheme (wrapped twice, as
# older portals do) and a stand-in tray watcher that prints who registers.
DESKTOP = r"""
import sys
from gi.repository import Gio, GLib
scheme = int(sys.argv[2])
bus = Gio.DBusConnection.new_for_address_sync(
    sys.argv[1], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
portal = Gio.DBusNodeInfo.new_for_xml('''<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/></method></interface></node>''').interfaces[0]
watcher = Gio.DBusNodeInfo.new_for_xml('''<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/></interface></node>''').interfaces[0]
def on_portal(connection, sender, path, interface, method, parameters, invocation):
    namespace, key = parameters.unpack()
    if (namespace, key) == ("org.freedesktop.appearance", "color-scheme"):
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", scheme)),)))
    else:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
def on_watcher(connection, sender, path, interface, method, parameters, invocation):
    (item,) = parameters.unpack()
    invocation.return_value(None)
    print(item if item.startswith(":") else sender, flush=True)
def on_property(*args):
    return GLib.Variant("b", True)
bus.register_object("/org/freedesktop/portal/desktop", portal, on_portal, None, None)
bus.register_object("/StatusNotifierWatcher", watcher, on_watcher, on_property, None)
for name in ("org.freedesktop.portal.Desktop", "org.kde.StatusNotifierWatcher"):
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                  GLib.Variant("(su)", (name, 4)), None, Gio.DBusCallFlags.NONE, -1, None)
print("ready", flush=True)
GLib.MainLoop().run()
"""


def icon_name(address, owner):
    bus = subprocess.run(
        ["gdbus", "call", "--address", address, "--dest", owner, "--object-path", "/StatusNotifierItem",
         "--method", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", "IconName"],
        capture_output=True, text=True, timeout=30)
    assert bus.returncode == 0, bus.stderr
    return bus.stdout


@pytest.mark.parametrize("scheme, icon", [
    pytest.param(1, "tray_icon_macos_dark", id="portal says dark", marks=pytest.mark.wayland),
    pytest.param(2, "tray_icon_macos_light", id="portal says light"),
])
def test_tray_icon_follows_the_portal_color_scheme(server, bus, launch, scheme, icon):
    desktop = subprocess.Popen(["/usr/bin/python3", "-c", DESKTOP, bus.address, str(scheme)],
                               stdout=subprocess.PIPE, text=True)
    try:
        assert desktop.stdout.readline().strip() == "ready"
        client = launch()
        readable, _, _ = select.select([desktop.stdout], [], [], 60)
        assert readable, "the client never registered a tray icon"
        owner = desktop.stdout.readline().strip()
        wait_until(lambda: icon in icon_name(bus.address, owner), timeout=30,
                   message=f"the tray icon {icon}")
        assert client.running()
    finally:
        desktop.terminate()
        desktop.wait(timeout=10)
