"""Desktop services with the real binary: page notifications and their
clicks through a notification daemon, the tray's StatusNotifierItem and its
menu, and start-up without any of the desktop's services.

The peers are stand-ins on the test's private bus: python3-dbusmock's
notification daemon and a small StatusNotifierWatcher written below.
"""

import json
import os
import queue
import re
import subprocess
import threading
import time

import pytest
from gi.repository import Gio, GLib

from conftest import TRAY_WATCHER, wait_until
import desktop

PYTHON = "/usr/bin/python3"
NOTIFICATIONS = ("org.freedesktop.Notifications", "/org/freedesktop/Notifications")
ITEM_PATH = "/StatusNotifierItem"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"

# A StatusNotifierWatcher that prints "registered <sender> <service>" for
# every item that registers (see conftest).
WATCHER = TRAY_WATCHER


class Peer:
    """The test's own connection to the private bus."""

    def __init__(self, address):
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, name, path, interface, method, parameters=None, reply_type=None):
        reply = self.connection.call_sync(
            name, path, interface, method, parameters,
            GLib.VariantType.new(reply_type) if reply_type else None,
            Gio.DBusCallFlags.NONE, 10000, None)
        return reply.unpack() if reply is not None else None

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         GLib.Variant("(s)", (name,)), "(b)")[0]

    def owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                         GLib.Variant("(s)", (name,)), "(s)")[0]

    def close(self):
        self.connection.close_sync(None)


class Helper:
    """A stand-in process on the bus whose output is read line by line."""

    def __init__(self, args, bus):
        self._lines = queue.Queue()
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus.address)
        self.process = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self._lines.put(line.rstrip("\n"))

    def wait_for_line(self, pattern, timeout=30):
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self._lines.get(timeout=max(0, deadline - time.monotonic()))
            except queue.Empty:
                raise AssertionError(f"the stand-in printed no line matching {pattern!r}") from None
            match = regex.search(line)
            if match:
                return match

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


@pytest.fixture
def peer(bus):
    p = Peer(bus.address)
    yield p
    p.close()


@pytest.fixture
def stand_ins(bus, peer):
    """Starts stand-in daemons on demand; each runs until the test ends."""
    started = []

    def notification_daemon():
        daemon = Helper([PYTHON, "-m", "dbusmock", "--template", "notification_daemon"], bus)
        started.append(daemon)
        wait_until(lambda: peer.has_owner(NOTIFICATIONS[0]), message="the notification daemon")
        return daemon

    def watcher():
        helper = Helper([PYTHON, "-c", WATCHER, bus.address], bus)
        started.append(helper)
        helper.wait_for_line(r"^ready$")
        return helper

    yield {"notifications": notification_daemon, "watcher": watcher}
    for helper in reversed(started):
        helper.stop()


def notify_calls(peer):
    """The arguments of every Notify the mock daemon has received."""
    calls = peer.call(*NOTIFICATIONS, "org.freedesktop.DBus.Mock", "GetMethodCalls",
                      GLib.Variant("(s)", ("Notify",)), "(a(tav))")[0]
    return [args for _, args in calls]


def page_reporting(expression):
    """A page that POSTs the value of `expression` to /report once loaded."""
    return f"""<!doctype html><html><head><title>Page</title></head><body><script>
      fetch('/report', {{method: 'POST', body: JSON.stringify({expression})}});
    </script></body></html>"""


def page_calling(*calls, then=""):
    """A page that makes the bridge calls one after the other and POSTs each
    envelope to /report; `then` runs after the last."""
    return f"""<!doctype html><html><head><title>Specs</title></head><body><script>
      (async () => {{
        for (const args of {json.dumps(list(calls))}) {{
          const envelope = await window.tolva.callHandler('showNotification', args);
          await fetch('/report', {{method: 'POST', body: JSON.stringify(envelope)}});
        }}
        {then}
      }})();
    </script></body></html>"""


def test_notification_reaches_the_daemon_and_its_click_opens_the_target(server, profile, peer, stand_ins, launch):
    stand_ins["notifications"]()
    # A path target is resolved against the base as a link would be (a base
    # stored with a trailing "/" gives no double slash), and a full URL is
    # not touched.
    profile.seed(server.base + "/")
    server.pages["/specs"] = page_calling(
        {"title": "   "},
        {"title": "Spec ready", "body": "All checks passed", "target": "/specs/x"},
        {"title": "Elsewhere", "target": f"{server.base}/specs/y"})
    client = launch()

    blank, shown, _ = server.wait_for_reports(3)
    assert blank == {"ok": False, "error": 'showNotification requires a non-empty "title"'}
    assert list(shown.items()) == [("ok", True), ("title", "Spec ready"), ("body", "All checks passed"),
                                   ("target", "/specs/x")]

    calls = notify_calls(peer)
    assert len(calls) == 2, calls  # the blank title showed nothing
    app_name, replaces_id, _, summary, body, actions, hints, _ = calls[0]
    assert (app_name, replaces_id, summary, body) == ("Tolva AI", 0, "Spec ready", "All checks passed")
    assert "default" in actions[0::2]
    assert hints["desktop-entry"] == "com.corvane.Tolva"

    def click(notification_id, forged=False):
        arguments = (notification_id, "default")
        if forged:
            # Another client on the bus cannot click for the daemon.
            peer.connection.emit_signal(None, NOTIFICATIONS[1], NOTIFICATIONS[0], "ActionInvoked",
                                        GLib.Variant("(us)", arguments))
            peer.connection.flush_sync(None)
            return
        peer.call(*NOTIFICATIONS, "org.freedesktop.DBus.Mock", "EmitSignal",
                  GLib.Variant("(sssav)", (NOTIFICATIONS[0], "ActionInvoked", "us",
                                           [GLib.Variant("u", arguments[0]), GLib.Variant("s", arguments[1])])))

    # The mock daemon numbers its notifications from 1. The forged click goes
    # through the bus before the genuine one, so once the genuine one has
    # loaded its page the forged one has been seen and ignored.
    click(1, forged=True)
    click(2)
    client.wait_for_line(rf"^\[wv\] loadStart: {re.escape(server.base)}/specs/y$")
    assert not any("specs/x" in line for line in client.lines)

    click(1)
    client.wait_for_line(rf"^\[wv\] loadStart: {re.escape(server.base)}/specs/x$")
    server.wait_for_request(r"^/specs/x$")


def click_genuinely(peer, notification_id, activation_token=None):
    """Clicks as the daemon; a daemon of version 1.2 of the notification
    specification sends the click's activation token just before."""
    def emit(name, value):
        peer.call(*NOTIFICATIONS, "org.freedesktop.DBus.Mock", "EmitSignal",
                  GLib.Variant("(sssav)", (NOTIFICATIONS[0], name, "us",
                                           [GLib.Variant("u", notification_id), GLib.Variant("s", value)])))
    if activation_token is not None:
        emit("ActivationToken", activation_token)
    emit("ActionInvoked", "default")


@pytest.mark.wayland
def test_a_click_brings_the_hidden_window_forward_with_its_target(server, peer, stand_ins, tray_host, launch):
    stand_ins["notifications"]()
    server.pages["/specs"] = page_calling({"title": "Spec ready", "target": "/specs/ready"})
    server.pages["/specs/ready"] = page_reporting("'ready'")
    client = launch()
    server.wait_for_reports(1)
    wait_until(lambda: desktop.is_mapped("Tolva AI"), message="the window to appear")
    desktop.close_until_hidden("Tolva AI")

    click_genuinely(peer, 1, activation_token="token-from-the-notification-server")
    wait_until(lambda: desktop.is_mapped("Tolva AI"), message="the click to bring the window back")
    assert server.wait_for_reports(2)[1] == "ready"
    assert client.running()


def test_a_click_runs_no_script_and_loads_no_file(server, peer, stand_ins, launch):
    stand_ins["notifications"]()
    ran = "fetch('/report', {method: 'POST', body: JSON.stringify('script ran')})"
    server.pages["/specs"] = page_calling(
        {"title": "Script", "target": f"javascript:{ran}"},
        {"title": "File", "target": "file:///etc/passwd"},
        {"title": "Host", "target": "@localhost/specs/moved"},
        {"title": "Last", "target": "/specs/last"})
    client = launch()
    server.wait_for_reports(4)

    for notification_id in (1, 2, 3):
        click_genuinely(peer, notification_id)
    # Clicks are handled in order: once the third has loaded, the two before
    # it have been handled too. A target without a scheme stays on the
    # server's host.
    client.wait_for_line(rf"^\[wv\] loadStop: {re.escape(server.base)}/@localhost/specs/moved$")
    client.wait_for_line(r'^\[notifications\] click target ignored: scheme "javascript" is not http or https$')
    client.wait_for_line(r'^\[notifications\] click target ignored: scheme "file" is not http or https$')
    # A script run by a click would have reported before this page loads.
    click_genuinely(peer, 4)
    server.wait_for_request(r"^/specs/last$")
    assert "script ran" not in server.reports
    assert not [line for line in client.lines if "/etc/passwd" in line]


def test_without_desktop_services_the_app_runs_and_notifications_retry(server, bus, peer, stand_ins, launch):
    # The page fails once, then waits for the test to start a daemon and asks again.
    server.pages["/specs"] = page_calling(
        {"title": "First"},
        then="""
        while ((await fetch('/daemon-ready')).status !== 200)
          await new Promise(resolve => setTimeout(resolve, 200));
        const envelope = await window.tolva.callHandler('showNotification', {title: 'Second', body: 42});
        await fetch('/report', {method: 'POST', body: JSON.stringify(envelope)});""")
    client = launch()

    client.wait_for_line(rf"^\[wv\] loadStop: {re.escape(server.base)}/specs$")
    failed = server.wait_for_reports(1)[0]
    assert list(failed) == ["ok", "error"] and failed["ok"] is False
    assert failed["error"].startswith("showNotification failed: "), failed
    client.wait_for_line(r"^\[notifications\] no notification service: ")
    client.wait_for_line(r"^\[tray\] no StatusNotifierWatcher")

    # Services that come later are picked up: the next notification
    # initialises again, and the tray icon registers with the new watcher.
    stand_ins["notifications"]()
    server.pages["/daemon-ready"] = "ready"
    assert server.wait_for_reports(2)[1] == {"ok": True, "title": "Second", "body": ""}
    assert [tuple(call[3:5]) for call in notify_calls(peer)] == [("Second", "")]

    watcher = stand_ins["watcher"]()
    watcher.wait_for_line(rf"^registered \S+ org\.kde\.StatusNotifierItem-{client.process.pid}-1$")

    # The updater found no usable network and no feed; whatever it logged,
    # the program is still up.
    assert client.running(), "\n".join(client.lines[-40:])


@pytest.fixture
def tray(server, peer, stand_ins, launch):
    """A started client whose tray item has registered with a watcher."""
    watcher = stand_ins["watcher"]()
    client = launch()
    sender, service = watcher.wait_for_line(r"^registered (\S+) (\S+)$").groups()
    assert service == f"org.kde.StatusNotifierItem-{client.process.pid}-1"
    assert peer.owner(service) == sender
    menu_path = peer.call(service, ITEM_PATH, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (ITEM_INTERFACE, "Menu")), "(v)")[0]
    _, (_, _, children) = peer.call(service, menu_path, MENU_INTERFACE, "GetLayout",
                                    GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
    menu = {props["label"]: item_id for item_id, props, _ in children}
    server.wait_for_request(r"^/specs$")
    wait_until(lambda: desktop.is_mapped("Tolva AI"), message="the window to appear")

    def click(label):
        peer.call(service, menu_path, MENU_INTERFACE, "Event",
                  GLib.Variant("(isvu)", (menu[label], "clicked", GLib.Variant("s", ""), 0)))

    def activate():
        # As KDE Plasma's host does, with the click's activation token first.
        peer.call(service, ITEM_PATH, ITEM_INTERFACE, "ProvideXdgActivationToken",
                  GLib.Variant("(s)", ("token-from-the-tray-host",)))
        peer.call(service, ITEM_PATH, ITEM_INTERFACE, "Activate", GLib.Variant("(ii)", (0, 0)))

    return {"client": client, "menu": menu, "labels": [props["label"] for _, props, _ in children],
            "click": click, "activate": activate}


def test_tray_menu_lists_three_entries_and_quit_ends_the_program(tray):
    assert tray["labels"] == ["Show Tolva AI", "Install Tolva MCP…", "Quit Tolva AI"]
    client = tray["client"]
    tray["click"]("Quit Tolva AI")
    wait_until(lambda: not client.running(), message="the program to end")
    assert client.process.returncode == 0


@pytest.mark.wayland
def test_tray_activate_shows_the_hidden_window_and_mcp_opens_the_setup_page(server, tray):
    desktop.close_until_hidden("Tolva AI")
    tray["activate"]()
    wait_until(lambda: desktop.is_mapped("Tolva AI"), message="the window to come back")

    # The log writes URLs without their fragment, so the page reports it.
    server.pages["/settings/integrations"] = page_reporting("location.hash")
    tray["click"]("Install Tolva MCP…")
    tray["client"].wait_for_line(rf"^\[wv\] loadStart: {re.escape(server.base)}/settings/integrations$")
    server.wait_for_request(r"^/settings/integrations$")
    assert server.wait_for_reports(1) == ["#desktop-mcp"]
    assert tray["client"].running()
