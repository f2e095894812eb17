#!/usr/bin/python3
"""Start-up time and memory of the client against Chromium, on one loopback page.

Start-up: from exec to the page's load event (the page reports it to the
server). Memory: summed PSS of the whole process tree 3 s after the load,
with 1 tab and with 10 tabs of the same site. Prints a table with ratios.

With --smoke the client starts once with one tab and is stopped as soon as
the page has loaded: nothing is measured and Chromium is not run.
"""

import argparse
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from pathlib import Path

PAGE = """<!doctype html><html><head><title>Bench</title><style>
body { font: 15px sans-serif; margin: 40px; } .card { padding: 12px; margin: 8px 0; border: 1px solid #ccd; border-radius: 8px; }
</style></head><body><h1>Specs</h1>%s<script>
addEventListener('load', () => {
  fetch('/loaded?path=' + encodeURIComponent(location.pathname));
  if (location.pathname === '/specs' && %d > 1 && !sessionStorage.opened) {
    sessionStorage.opened = 1;
    for (let i = 1; i < %d; i++) window.open('/specs/' + i);
  }
});
</script></body></html>"""


class Server:
    def __init__(self, tabs_for_client):
        self.loaded = []
        self.tabs = tabs_for_client
        self.cond = threading.Condition()
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *a):
                pass

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                if url.path == "/loaded":
                    with outer.cond:
                        outer.loaded.append(time.monotonic())
                        outer.cond.notify_all()
                    self.send_response(204)
                    self.end_headers()
                    return
                cards = "".join(f"<div class=card>Spec {i}</div>" for i in range(40))
                body = (PAGE % (cards, outer.tabs, outer.tabs)).encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def wait_loads(self, count, timeout=60):
        deadline = time.monotonic() + timeout
        with self.cond:
            while len(self.loaded) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"only {len(self.loaded)} of {count} pages loaded")
                self.cond.wait(left)
            return self.loaded[count - 1]

    def close(self):
        self.httpd.shutdown()


def session_pss_kib(session_id):
    total = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[3]) != session_id:
                continue
            for line in Path(f"/proc/{entry}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except (OSError, ValueError):
            continue
    return total


def run_once(name, command_for, tabs, env, settle=3):
    server = Server(tabs if name == "tolva" else 1)
    profile = Path(tempfile.mkdtemp(prefix=f"bench-{name}-"))
    try:
        command, extra_env = command_for(server.base, profile, tabs)
        full_env = dict(env, **extra_env)
        start = time.monotonic()
        process = subprocess.Popen(command, env=full_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        first = server.wait_loads(1)
        server.wait_loads(tabs)
        time.sleep(settle)
        pss = session_pss_kib(process.pid)
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        return (first - start) * 1000, pss / 1024
    finally:
        server.close()
        shutil.rmtree(profile, ignore_errors=True)


def tolva_command(binary):
    def build(base, profile, tabs):
        config = profile / "config" / "tolva"
        config.mkdir(parents=True)
        (config / "preferences.ini").write_text(f"[preferences]\ntolva.server_base_url={base}\n")
        env = {"HOME": str(profile), "XDG_CONFIG_HOME": str(profile / "config"),
               "XDG_DATA_HOME": str(profile / "data"), "XDG_CACHE_HOME": str(profile / "cache")}
        return [binary], env
    return build


def chromium_command(base, profile, tabs):
    flags = ["--no-sandbox", "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--disable-gpu", "--disable-quic", f"--user-data-dir={profile}"]
    if tabs == 1:
        return ["chromium", *flags, f"--app={base}/specs"], {}
    urls = [f"{base}/specs"] + [f"{base}/specs/{i}" for i in range(1, tabs)]
    return ["chromium", *flags, "--new-window", *urls], {}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--smoke", action="store_true", help="start the client once; measure nothing")
    args = parser.parse_args()
    env = dict(os.environ, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS="1", WEBKIT_DISABLE_DMABUF_RENDERER="1",
               LIBGL_ALWAYS_SOFTWARE="1", GDK_BACKEND="x11", NO_AT_BRIDGE="1", GTK_A11Y="none")
    # Both run on one private session bus without service activation, so no
    # desktop service started on demand is counted against either.
    config = Path(__file__).resolve().parents[2] / "tests" / "e2e" / "private-bus.conf"
    bus = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, text=True)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    if args.smoke:
        try:
            run_once("tolva", tolva_command(args.binary), 1, env, settle=0)
            print("tolva started and loaded its page")
        finally:
            bus.terminate()
        return 0
    contenders = {"tolva": tolva_command(args.binary), "chromium": chromium_command}
    results = {}
    for tabs in (1, 10):
        for name, command in contenders.items():
            runs = [run_once(name, command, tabs, env) for _ in range(args.runs if tabs == 1 else max(2, args.runs // 2))]
            results[(name, tabs)] = (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs))
            print(f"{name:9s} {tabs:2d} tab(s): start-up {results[(name, tabs)][0]:7.0f} ms, "
                  f"PSS {results[(name, tabs)][1]:6.0f} MB", flush=True)
    print()
    print("| figure | tolva | Chromium | ratio | target |")
    print("|---|---|---|---|---|")
    t, c = results[("tolva", 1)], results[("chromium", 1)]
    print(f"| start-up, exec to load event (1 tab) | {t[0]:.0f} ms | {c[0]:.0f} ms | {t[0] / c[0]:.2f}x | <= 0.8x |")
    print(f"| PSS, 1 tab | {t[1]:.0f} MB | {c[1]:.0f} MB | {t[1] / c[1]:.2f}x | <= 0.8x |")
    t, c = results[("tolva", 10)], results[("chromium", 10)]
    print(f"| PSS, 10 tabs | {t[1]:.0f} MB | {c[1]:.0f} MB | {t[1] / c[1]:.2f}x | <= 0.75x |")
    bus.terminate()


if __name__ == "__main__":
    sys.exit(main())
