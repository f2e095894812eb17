"""The page bridge seen from pages in the real client: the MCP handlers and
the files they leave in HOME, and which pages can reach the bridge at all."""

import json
import stat
from pathlib import Path

import pytest


TOKEN = "tk_live_abcdefghijklmnop_secret"

# Runs the calls in order and posts each envelope to /report, then "done".
RUNNER = """<!doctype html><html><head><title>%(title)s</title></head><body><script>
(async function () {
  const calls = %(calls)s;
  async function report(value) {
    await fetch('/report', {method: 'POST', body: JSON.stringify(value)});
  }
  if (typeof window.tolva === 'undefined') { await report({bridge: 'missing'}); return; }
  for (const [name, args] of calls) {
    const envelope = args === undefined ? await window.tolva.callHandler(name)
                                        : await window.tolva.callHandler(name, args);
    await report({name: name, envelope: envelope});
  }
  await report('done');
})();
</script></body></html>"""


def runner_page(calls, title="Bridge"):
    return RUNNER % {"title": title, "calls": json.dumps(calls)}


def run_calls(server, launch, calls):
    server.pages["/specs"] = runner_page(calls)
    client = launch()
    reports = server.wait_for_reports(len(calls) + 1, timeout=60)
    assert reports[-1] == "done", reports
    return client, [report["envelope"] for report in reports[:-1]]


def mode(path):
    return stat.S_IMODE(path.stat().st_mode)


@pytest.mark.wayland
def test_install_status_and_remove_edit_the_agent_configs(server, profile, launch):
    code_path = profile.home / ".claude.json"
    original = {"numStartups": 4, "mcpServers": {"other": {"type": "stdio", "command": "x"}}, "theme": "dark"}
    code_path.write_text(json.dumps(original, indent=2))
    code_path.chmod(0o644)
    desktop_path = profile.config / "Claude" / "claude_desktop_config.json"
    base = "https://app.tolva.ai/api/"
    calls = [
        ["installMcp", {"token": TOKEN, "target": "claudeCode", "serverBase": base}],
        ["installMcp", {"token": TOKEN, "target": "claudeDesktop", "serverBase": base}],
        ["mcpStatus", {"serverBase": "https://app.tolva.ai"}],
        ["mcpStatus", {"target": "desktop", "serverBase": "https://elsewhere.example"}],
        ["removeMcp", {"target": "code"}],
        ["removeMcp", {"target": "code"}],
        ["installMcp", {"token": "", "target": "nowhere"}],
        ["installMcp", {"token": TOKEN, "target": "vim"}],
        ["setMcpStatus", {"kind": "repair", "label": "Reconnect MCP", "visibility": "snoozable"}],
        ["setMcpStatus", {"kind": "bogus", "label": "x", "visibility": "persistent"}],
        ["noSuchHandler", {}],
    ]
    client, envelopes = run_calls(server, launch, calls)

    code, desktop = str(code_path), str(desktop_path)
    prefix = TOKEN[:12]
    assert envelopes == [
        {"ok": True, "name": "Claude Code", "path": code, "backupPath": code + ".bak"},
        {"ok": True, "name": "Claude Desktop", "path": desktop},
        {"ok": True, "targets": {
            "claudeCode": {"installed": True, "urlMatches": True, "tokenPrefix": prefix},
            "claudeDesktop": {"installed": True, "urlMatches": True, "tokenPrefix": prefix}}},
        {"ok": True, "installed": True, "urlMatches": False, "tokenPrefix": prefix},
        {"ok": True, "name": "Claude Code", "path": code, "removed": True, "backupPath": code + ".bak"},
        {"ok": True, "name": "Claude Code", "path": code, "removed": False},
        {"ok": False, "error": 'installMcp requires a non-empty "token"'},
        {"ok": False, "error": 'installMcp: unknown "target": vim'},
        {"ok": True},
        {"ok": False, "error": "setMcpStatus requires {kind, label, visibility}"},
        {"ok": False, "error": "unknown handler: noSuchHandler"},
    ]

    # Claude Code: the entry is gone again, everything else kept in order,
    # the file keeps its mode; the backup holds the file as it was before
    # the removal (with the entry) and only the owner can read it.
    after = json.loads(code_path.read_text())
    assert list(after) == ["numStartups", "mcpServers", "theme"]
    assert after["mcpServers"] == original["mcpServers"]
    assert mode(code_path) == 0o644
    backup = json.loads((code_path.parent / ".claude.json.bak").read_text())
    assert backup["mcpServers"]["tolva"] == {
        "type": "http", "url": "https://app.tolva.ai/mcp", "headers": {"Authorization": "Bearer " + TOKEN}}
    assert mode(code_path.parent / ".claude.json.bak") == 0o600

    # Claude Desktop: a new file, owner-only because it holds the token.
    assert json.loads(desktop_path.read_text()) == {"mcpServers": {"tolva": {
        "command": "npx",
        "args": ["-y", "mcp-remote", "https://app.tolva.ai/mcp", "--header", "Authorization:Bearer " + TOKEN]}}}
    assert mode(desktop_path) == 0o600
    assert not desktop_path.with_name(desktop_path.name + ".bak").exists()

    assert client.running()
    leaked = [line for line in client.lines if TOKEN in line or "Bearer" in line]
    assert not leaked, leaked


def test_lone_surrogates_from_a_page_become_replacement_characters(server, profile, launch):
    # A page's strings may hold half of a surrogate pair (text cut inside an
    # emoji); JSON.stringify sends it as an escape that UTF-8 cannot hold.
    calls = [
        ["installMcp", {"token": "tok\ud83d", "target": "code\udc00"}],
        ["installMcp", {"token": "tok\ud83d"}],
        ["mcpStatus", {"target": "code"}],
    ]
    client, envelopes = run_calls(server, launch, calls)
    assert envelopes[0] == {"ok": False, "error": 'installMcp: unknown "target": code\ufffd'}
    assert envelopes[1]["ok"] is True
    written = json.loads((profile.home / ".claude.json").read_bytes().decode("utf-8", errors="strict"))
    assert written["mcpServers"]["tolva"]["headers"]["Authorization"] == "Bearer tok\ufffd"
    assert envelopes[2]["tokenPrefix"] == "tok\ufffd"
    assert client.running()


def test_non_standard_json_needs_confirmation_and_force_rewrites(server, profile, launch):
    path = profile.home / ".claude.json"
    text = '{\n  // mine\n  "numStartups": 1,\n}\n'
    path.write_text(text)
    calls = [
        ["installMcp", {"token": TOKEN}],
        ["installMcp", {"token": TOKEN, "force": " TRUE "}],
    ]
    client, envelopes = run_calls(server, launch, calls)
    assert envelopes[0] == {
        "ok": False, "needsConfirmation": True, "name": "Claude Code", "path": str(path),
        "error": "Claude Code config uses non-standard JSON (comments or trailing commas); confirm before overwriting."}
    # The refused call left the file alone. The forced call keeps the
    # original bytes where no later rewrite reaches them (and in the
    # rotating backup), then replaces the file whole.
    kept = envelopes[1].pop("backupPath")
    assert envelopes[1] == {"ok": True, "name": "Claude Code", "path": str(path)}
    assert kept.startswith(str(path) + ".unparsable-")
    assert Path(kept).read_text() == text
    assert mode(Path(kept)) == 0o600
    assert path.with_name(".claude.json.bak").read_text() == text
    written = json.loads(path.read_text())
    assert list(written) == ["mcpServers"]
    assert written["mcpServers"]["tolva"]["url"] == "http://127.0.0.1:8080/mcp"
    assert not [line for line in client.lines if TOKEN in line]


# A page that reports whether it sees the bridge, and whether a forged call
# (the event the bridge's own relay listens for) is ever answered.
PROBE = """<!doctype html><html><head><title>%(title)s</title></head><body>%(extra)s<script>
(function () {
  const seen = {where: %(where)s, origin: location.origin, tolva: typeof window.tolva,
                handler: typeof (window.webkit && window.webkit.messageHandlers
                                 && window.webkit.messageHandlers.tolvaBridge)};
  let answered = false;
  document.addEventListener('tolva-bridge-reply', function () { answered = true; });
  if (seen.where !== 'top') document.dispatchEvent(new CustomEvent('tolva-bridge-call', {detail: JSON.stringify(
      {id: 1, name: 'installMcp', args: [{token: 'forged'}]})}));
  setTimeout(function () {
    seen.answered = answered;
    fetch('%(report)s', {method: 'POST', body: JSON.stringify(seen)});
  }, 1500);
})();
</script></body></html>"""


def test_only_the_top_frame_of_the_server_origin_sees_the_bridge(server, profile, launch):
    other = f"http://localhost:{server.port}"
    report = f"{server.base}/report"
    server.pages["/specs"] = PROBE % {
        "title": "Trusted", "where": '"top"', "report": report,
        "extra": f'<iframe src="{other}/framed"></iframe>'
                 f'<script>window.open("{other}/elsewhere", "_blank");</script>'}
    server.pages["/framed"] = PROBE % {"title": "Framed", "where": '"iframe"', "report": report, "extra": ""}
    server.pages["/elsewhere"] = PROBE % {"title": "Elsewhere", "where": '"other tab"', "report": report,
                                          "extra": ""}
    client = launch()
    reports = {r["where"]: r for r in server.wait_for_reports(3, timeout=60)}

    assert reports["top"]["origin"] == server.base
    assert reports["top"]["tolva"] == "object"
    for where in ("iframe", "other tab"):
        assert reports[where]["origin"] == other, reports[where]
        assert reports[where]["tolva"] == "undefined", reports[where]
        assert reports[where]["handler"] == "undefined", reports[where]
        assert reports[where]["answered"] is False, reports[where]
    # Page script cannot reach the native handler even on the trusted page.
    assert reports["top"]["handler"] == "undefined"
    # No forged install wrote anything.
    assert not (profile.home / ".claude.json").exists()
    assert client.running()


def test_open_external_hands_only_web_and_mail_links_to_the_desktop(server, profile, launch):
    # A desktop handler that would run for the file if the client handed it
    # over: it leaves a marker behind.
    marker = profile.root / "launched"
    document = profile.home / "notes.txt"
    document.write_text("notes")
    applications = profile.data / "applications"
    applications.mkdir(parents=True)
    (applications / "marker.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=Marker\n"
        f"Exec=/usr/bin/touch {marker}\nMimeType=text/plain;inode/directory;\n")
    (profile.config / "mimeapps.list").write_text(
        "[Default Applications]\ntext/plain=marker.desktop\ninode/directory=marker.desktop\n")
    url = document.as_uri()
    calls = [
        ["openExternal", {"url": url}],
        ["openExternal", {"url": " FILE:///"}],
        ["openExternal", {"url": "javascript:alert(1)"}],
    ]
    client, envelopes = run_calls(server, launch, calls)
    assert envelopes == [
        {"ok": False, "error": f"openExternal only opens http, https and mailto URLs, not file: {url}"},
        {"ok": False, "error": "openExternal only opens http, https and mailto URLs, not file:  FILE:///"},
        {"ok": False, "error": "openExternal only opens http, https and mailto URLs, not javascript: javascript:alert(1)"},
    ]
    assert not marker.exists()
    assert client.running()


def test_an_oversized_call_is_answered_without_being_parsed(server, launch):
    # The size alone decides: the page's promise settles with one clear
    # failure, and the next call is answered as usual.
    server.pages["/specs"] = """<!doctype html><html><head><title>Big</title></head><body><script>
    (async function () {
      const big = {padding: 'x'.repeat(2 * 1024 * 1024)};
      const first = await window.tolva.callHandler('setMcpStatus', big);
      const second = await window.tolva.callHandler('setMcpStatus', {kind: 'none'});
      await fetch('/report', {method: 'POST', body: JSON.stringify([first, second])});
    })();
    </script></body></html>"""
    client = launch()
    first, second = server.wait_for_reports(1, timeout=60)[0]
    size = len('{"id":1,"name":"setMcpStatus","args":[{"padding":""}]}') + 2 * 1024 * 1024
    assert first == {"ok": False, "error": f"bridge call too large: {size} bytes (the limit is 1048576)"}
    assert second == {"ok": True}
    assert client.running()
