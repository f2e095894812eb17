"""The updater with the real binary. The product's feed is fixed on the real
download host, which the harness sends to a closed local port, so what these
tests can see end to end is a check that cannot reach the server: quiet in
the background, a dialog when the user asks. The keyless check against a
loopback feed is a widget test (tests/widget/services)."""

import re

from gi.repository import Gio, GLib

from conftest import wait_until
import x11

APPLICATION = ("com.corvane.Tolva", "/com/corvane/Tolva")


def activate_action(bus, name):
    """Runs an application action as the desktop's menus do, over D-Bus."""
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    connection = Gio.DBusConnection.new_for_address_sync(bus.address, flags, None, None)
    try:
        connection.call_sync(*APPLICATION, "org.gtk.Actions", "Activate",
                             GLib.Variant("(sava{sv})", (name, [], {})), None,
                             Gio.DBusCallFlags.NONE, 10000, None)
    finally:
        connection.close_sync(None)


def test_check_for_updates_without_the_server_says_so_in_a_dialog(server, bus, launch):
    client = launch()
    client.wait_for_line(rf"^\[wv\] loadStop: {re.escape(server.base)}/specs$")
    # The start-up check fails in the background: a log line, no dialog.
    client.wait_for_line(r"^\[update\] check failed: ")
    assert not x11.is_mapped("Software Update")

    def failures():
        return [line for line in client.lines if line.startswith("[update] check failed: ")]

    before = len(failures())
    activate_action(bus, "check-for-updates")
    wait_until(lambda: len(failures()) > before, message="the interactive check to fail")
    wait_until(lambda: x11.is_mapped("Software Update"), message="the update dialog")
    # This build has no update key, and still went to the network.
    assert "connect" in failures()[-1].lower(), failures()
    assert client.running()
