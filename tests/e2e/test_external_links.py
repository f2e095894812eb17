"""Links of schemes other than the web's go to the desktop's handler for
their scheme; the page that holds them stays."""

import os
import stat
import subprocess
import time

import x11

from conftest import wait_until
from test_shell import click, main_window_id, page, report


def install_stand_in_handler(profile, scheme):
    """A desktop application for `scheme` in the profile's XDG data folder,
    set as its default, that writes the address it is given to a file."""
    applications = profile.data / "applications"
    applications.mkdir(parents=True, exist_ok=True)
    record = profile.root / f"{scheme}-opened.txt"
    script = profile.root / f"open-{scheme}.sh"
    script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
    script.chmod(script.stat().st_mode | stat.S_IXUSR)
    desktop = f"stand-in-{scheme}.desktop"
    (applications / desktop).write_text(
        "[Desktop Entry]\nType=Application\nName=Stand-in\n"
        f"Exec={script} %u\nMimeType=x-scheme-handler/{scheme};\nNoDisplay=true\n")
    with open(applications / "mimeapps.list", "a") as mimeapps:
        mimeapps.write(f"[Default Applications]\nx-scheme-handler/{scheme}={desktop}\n")
    return record


MAILTO = "mailto:someone@example.org?subject=Hello"


def test_a_clicked_mailto_link_opens_the_handler_and_the_page_stays(server, profile, launch):
    opened = install_stand_in_handler(profile, "mailto")
    dialled = install_stand_in_handler(profile, "tel")
    # The link fills the page, so a click anywhere below the strip hits it.
    # A script's own navigation to another scheme starts nothing.
    server.pages["/specs"] = page(
        f'document.body.insertAdjacentHTML("beforeend", \'<a href="{MAILTO}" '
        'style="position:fixed;inset:0;display:block">mail</a>\');'
        "setTimeout(() => { location.href = 'tel:+15551234'; "
        f"setTimeout(() => {{ {report('{stillHere: location.pathname}')} }}, 300); }}, 0);",
        "Specs")
    client = launch()
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/specs$")
    assert server.wait_for_reports(1) == [{"stillHere": "/specs"}]
    client.wait_for_line(r"^\[wv\] no desktop application opened a tel: link$")

    click(main_window_id(), 640, 400)
    wait_until(lambda: opened.exists() and opened.read_text(), message="the stand-in handler to be started")
    assert opened.read_text() == MAILTO + "\n"
    client.wait_for_line(r"^\[wv\] opened a mailto: link in its desktop application$")
    assert not dialled.exists()

    # The page stayed: no other load, no error page.
    assert [line for line in client.lines if line.startswith("[wv] loadStart")] == [f"[wv] loadStart: {server.base}/specs"]
    assert not [line for line in client.lines if line.startswith("[wv] ERROR")]
    assert server.requests.count("/specs") == 1


def test_a_window_opened_for_mailto_goes_to_the_handler_and_no_window_opens(server, profile, launch):
    opened = install_stand_in_handler(profile, "mailto")
    server.pages["/specs"] = page(
        'document.body.insertAdjacentHTML("beforeend", \'<button id="mail" '
        'style="position:fixed;inset:0;display:block">mail</button>\');'
        f'document.getElementById("mail").onclick = () => window.open("{MAILTO}");',
        "Specs")
    client = launch()
    client.wait_for_line(rf"^\[wv\] loadStop: {server.base}/specs$")

    click(main_window_id(), 640, 400)
    wait_until(lambda: opened.exists() and opened.read_text(), message="the stand-in handler to be started")
    assert opened.read_text() == MAILTO + "\n"
    client.wait_for_line(r"^\[wv\] opened a mailto: link in its desktop application$")
    # No window opened for it, not even an empty sign-in popup.
    time.sleep(0.5)
    assert x11.mapped_titles() == ["Tolva AI"]
    assert [line for line in client.lines if line.startswith("[wv] loadStart")] == [f"[wv] loadStart: {server.base}/specs"]
