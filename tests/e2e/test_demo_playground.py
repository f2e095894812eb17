"""The offline demo: its page server, the preferences it seeds and restores,
and the playground page inside the real client."""

import http.client
import json
import subprocess
import sys
import time

import pytest

from conftest import SOURCE_DIR

SERVE = SOURCE_DIR / "demo" / "serve.py"
SEED = SOURCE_DIR / "demo" / "seed_preferences.py"


@pytest.fixture
def demo_server(tmp_path):
    port_file = tmp_path / "port"
    request_log = tmp_path / "requests.jsonl"
    process = subprocess.Popen(
        [sys.executable, str(SERVE), "--port-file", str(port_file), "--request-log", str(request_log),
         "--profile", "temporary"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not port_file.exists():
        assert process.poll() is None and time.monotonic() < deadline, "demo/serve.py did not start"
        time.sleep(0.05)
    yield {"port": int(port_file.read_text()), "log": request_log}
    process.terminate()
    process.wait(timeout=10)


def fetch(port, method, path, body=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    connection.request(method, path, body=body)
    response = connection.getresponse()
    return response.status, response.getheader("Content-Type"), response.read()


def test_server_answers_every_specs_path_with_the_playground(demo_server):
    playground = (SOURCE_DIR / "demo" / "site" / "specs" / "index.html").read_bytes()
    for path in ("/specs", "/specs/abc", "/specs/abc/def?x=1"):
        status, content_type, body = fetch(demo_server["port"], "GET", path)
        assert (status, body) == (200, playground), path
        assert content_type.startswith("text/html")
    status, content_type, _ = fetch(demo_server["port"], "GET", "/playground.js")
    assert status == 200 and "javascript" in content_type
    assert fetch(demo_server["port"], "GET", "/")[0] == 302
    assert fetch(demo_server["port"], "GET", "/demo-info.json")[2] == b'{"profile": "temporary"}'
    assert fetch(demo_server["port"], "GET", "/../demo/serve.py")[0] == 404


def test_server_logs_requests_and_reports(demo_server):
    port = demo_server["port"]
    fetch(port, "GET", "/specs/abc")
    assert fetch(port, "POST", "/__report", b'{"name": "setBadge", "envelope": {"ok": true}}')[0] == 204
    assert fetch(port, "POST", "/__report", b"not json")[0] == 400
    assert fetch(port, "POST", "/elsewhere", b"{}")[0] == 404
    records = [json.loads(line) for line in demo_server["log"].read_text().splitlines()]
    assert {"method": "GET", "path": "/specs/abc"} in records
    assert {"method": "POST", "path": "/__report",
            "report": {"name": "setBadge", "envelope": {"ok": True}}} in records
    assert len([record for record in records if record["method"] == "POST"]) == 1


def seed(*arguments):
    subprocess.run([sys.executable, str(SEED), *map(str, arguments)], check=True)


# What --real-profile does to a user's preferences, and what it must undo.
ORIGINAL = "# mine\n[preferences]\ntolva.server_base_url=https://app.tolva.ai\nOther.Key=50%\n\n[window]\nwidth=3\n"


@pytest.mark.parametrize("original", [ORIGINAL, None], ids=["existing file", "no file"])
def test_seeded_preferences_are_restored_exactly(tmp_path, original):
    preferences = tmp_path / "tolva" / "preferences.ini"
    saved = tmp_path / "saved"
    if original is not None:
        preferences.parent.mkdir()
        preferences.write_text(original)

    seed("seed", preferences, "http://127.0.0.1:4000", saved)
    seeded = preferences.read_text()
    assert "[preferences]\ntolva.server_base_url=http://127.0.0.1:4000\n" in seeded
    if original is not None:
        # Other keys keep their case and literal values.
        assert "Other.Key=50%" in seeded and "[window]\nwidth=3" in seeded

    seed("restore", preferences, "http://127.0.0.1:4000", saved)
    if original is None:
        assert not preferences.exists()
    else:
        assert preferences.read_text() == original


def test_a_base_changed_during_the_demo_is_kept(tmp_path):
    preferences = tmp_path / "preferences.ini"
    preferences.write_text(ORIGINAL)
    saved = tmp_path / "saved"
    seed("seed", preferences, "http://127.0.0.1:4000", saved)
    changed = "[preferences]\ntolva.server_base_url=https://staging.tolva.ai\n"
    preferences.write_text(changed)

    seed("restore", preferences, "http://127.0.0.1:4000", saved)
    assert preferences.read_text() == changed


def test_the_client_shows_the_playground_with_its_bridge(demo_server, profile, launch):
    profile.seed(f"http://127.0.0.1:{demo_server['port']}")
    client = launch()
    line = client.wait_for_line(r"playground: bridge (available|unavailable)", timeout=60)
    assert line.endswith("available") and not line.endswith("unavailable"), "the playground found no window.tolva"
