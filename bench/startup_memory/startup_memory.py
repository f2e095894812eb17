#!/usr/bin/python3
"""Start-up time and memory of the client against two anchors, on one loopback page.

The anchors: Chromium (an --app window for 1 tab, one window with 10 tabs)
and the bare GTK 4 + WebKitGTK window (bench_bare_webkit_window, 1 tab
only), the floor of the client's own stack. Runs are interleaved (one run
of each contender in turn, the order rotating), so machine load from other
work hits every contender alike; figures are medians.

Start-up: from exec to the page's load event (the page reports it to the
server). Memory: summed PSS of the whole process tree 3 s after the load,
with 1 tab and with 10 tabs of the same site.

With --renderers the client runs under GTK's GL and cairo renderers
(GSK_RENDERER set, as a user would) and under its own choice (unset), the
bare window under both, and a third figure is taken: scrolling a long page for 240 frames, the wall
time and the CPU time of the whole process tree.

With --smoke the client and the bare window start once with one tab and
are stopped as soon as the page has loaded: nothing is measured and
Chromium is not run.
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
  if (%s) setTimeout(scroll, 1000);
});
// 240 frames of scrolling, one step per animation frame, then the time.
function scroll() {
  let frames = 0;
  const start = performance.now();
  fetch('/scroll-start');
  function step() {
    window.scrollBy(0, 37);
    if (++frames < 240) return requestAnimationFrame(step);
    fetch('/scrolled?ms=' + (performance.now() - start));
  }
  requestAnimationFrame(step);
}
</script></body></html>"""


class Server:
    def __init__(self, tabs_for_client, scroll=False):
        self.loaded = []
        self.events = {}
        self.tabs = tabs_for_client
        self.cond = threading.Condition()
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *a):
                pass

            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                if url.path in ("/loaded", "/scroll-start", "/scrolled"):
                    with outer.cond:
                        if url.path == "/loaded":
                            outer.loaded.append(time.monotonic())
                        else:
                            outer.events[url.path] = (time.monotonic(), urllib.parse.parse_qs(url.query))
                        outer.cond.notify_all()
                    self.send_response(204)
                    self.end_headers()
                    return
                cards = "".join(f"<div class=card>Spec {i}</div>" for i in range(3000 if scroll else 40))
                body = (PAGE % (cards, outer.tabs, outer.tabs, "true" if scroll else "false")).encode()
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

    def wait_event(self, path, timeout=60):
        with self.cond:
            if not self.cond.wait_for(lambda: path in self.events, timeout):
                raise TimeoutError(f"no {path} from the page")
            return self.events[path]

    def close(self):
        self.httpd.shutdown()


def session_processes(session_id):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[3]) == session_id:
                yield entry, fields
        except (OSError, ValueError):
            continue


def session_pss_kib(session_id):
    total = 0
    for entry, _ in session_processes(session_id):
        try:
            for line in Path(f"/proc/{entry}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            continue
    return total


def session_cpu_ms(session_id):
    ticks = sum(int(fields[11]) + int(fields[12]) for _, fields in session_processes(session_id))
    return ticks * 1000 / os.sysconf("SC_CLK_TCK")


def run_once(contender, tabs, env, settle=3, scroll=False):
    server = Server(tabs if contender.opens_tabs else 1, scroll)
    profile = Path(tempfile.mkdtemp(prefix=f"bench-{contender.name}-"))
    process = None
    try:
        command, extra_env = contender.command(server.base, profile, tabs)
        full_env = dict(env, **extra_env)
        start = time.monotonic()
        process = subprocess.Popen(command, env=full_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        first = server.wait_loads(1)
        server.wait_loads(tabs)
        result = {"startup": (first - start) * 1000}
        if scroll:
            server.wait_event("/scroll-start")
            cpu_before = session_cpu_ms(process.pid)
            _, query = server.wait_event("/scrolled")
            result["scroll"] = float(query["ms"][0])
            result["scroll_cpu"] = session_cpu_ms(process.pid) - cpu_before
        time.sleep(settle)
        result["pss"] = session_pss_kib(process.pid) / 1024
        return result
    finally:
        if process:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        server.close()
        shutil.rmtree(profile, ignore_errors=True)


class Contender:
    def __init__(self, name, command, opens_tabs=False):
        self.name, self.command, self.opens_tabs = name, command, opens_tabs


def profile_env(profile):
    return {"HOME": str(profile), "XDG_CONFIG_HOME": str(profile / "config"),
            "XDG_DATA_HOME": str(profile / "data"), "XDG_CACHE_HOME": str(profile / "cache")}


def tolva(binary, name="tolva", **extra_env):
    def build(base, profile, tabs):
        config = profile / "config" / "tolva"
        config.mkdir(parents=True)
        (config / "preferences.ini").write_text(f"[preferences]\ntolva.server_base_url={base}\n")
        return [binary], dict(profile_env(profile), **extra_env)
    return Contender(name, build, opens_tabs=True)


def bare_window(binary, name="bare", **extra_env):
    return Contender(name, lambda base, profile, tabs: ([binary, f"{base}/specs"], dict(profile_env(profile), **extra_env)))


def chromium_command(base, profile, tabs):
    flags = ["--no-sandbox", "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--disable-gpu", "--disable-quic", f"--user-data-dir={profile}"]
    if tabs == 1:
        return ["chromium", *flags, f"--app={base}/specs"], {}
    urls = [f"{base}/specs"] + [f"{base}/specs/{i}" for i in range(1, tabs)]
    return ["chromium", *flags, "--new-window", *urls], {}


def interleaved(contenders, runs, measure):
    """Runs every contender `runs` times, one run of each in turn, the order
    rotating; gives each contender's list of results."""
    results = {c.name: [] for c in contenders}
    for index in range(runs):
        shift = index % len(contenders)
        for contender in contenders[shift:] + contenders[:shift]:
            results[contender.name].append(measure(contender))
    return results


def median(runs, key):
    return statistics.median(run[key] for run in runs)


def ratio(value, anchor, unit):
    return f"{value:,.0f} {unit}" if anchor is None else f"{value:,.0f} {unit} ({value / anchor:.2f}x)"


def compare_anchors(args, env):
    client, bare = tolva(args.binary), bare_window(args.bare)
    chromium = Contender("chromium", chromium_command)
    # Another build of the client, e.g. before a change, in the same runs.
    baseline = [tolva(args.baseline, "baseline")] if args.baseline else []
    one = interleaved([client, *baseline, bare, chromium], args.runs, lambda c: run_once(c, 1, env))
    ten = interleaved([client, *baseline, chromium], max(2, args.runs // 2), lambda c: run_once(c, 10, env))
    for name, runs in list(one.items()):
        print(f"{name:9s}  1 tab : start-up {median(runs, 'startup'):6.0f} ms, PSS {median(runs, 'pss'):5.0f} MB "
              f"(runs: {', '.join('%.0f' % r['startup'] for r in runs)} ms)", flush=True)
    for name, runs in ten.items():
        print(f"{name:9s} 10 tabs: PSS {median(runs, 'pss'):5.0f} MB", flush=True)
    t1, b1, c1 = (median(one[n], "startup") for n in ("tolva", "bare", "chromium"))
    p1, pb, pc = (median(one[n], "pss") for n in ("tolva", "bare", "chromium"))
    p10, pc10 = median(ten["tolva"], "pss"), median(ten["chromium"], "pss")
    print()
    print("| figure | tolva | bare GTK + WebKit window | Chromium | tolva / bare | tolva / Chromium | target |")
    print("|---|---|---|---|---|---|---|")
    print(f"| start-up, exec to load event (1 tab) | {t1:.0f} ms | {b1:.0f} ms | {c1:.0f} ms | {t1 / b1:.2f}x "
          f"| {t1 / c1:.2f}x | <= 1.1x bare, <= 0.8x Chromium |")
    print(f"| PSS, 1 tab | {p1:.0f} MB | {pb:.0f} MB | {pc:.0f} MB | {p1 / pb:.2f}x | {p1 / pc:.2f}x | <= 0.8x Chromium |")
    print(f"| PSS, 10 tabs | {p10:.0f} MB | | {pc10:.0f} MB | | {p10 / pc10:.2f}x | <= 0.7x Chromium |")


def compare_renderers(args, env):
    # GSK_RENDERER set by hand always wins over the client's own choice.
    contenders = [tolva(args.binary, "own"), tolva(args.binary, "gl", GSK_RENDERER="gl"),
                  tolva(args.binary, "cairo", GSK_RENDERER="cairo"),
                  bare_window(args.bare, "bare, gl", GSK_RENDERER="gl"),
                  bare_window(args.bare, "bare, cairo", GSK_RENDERER="cairo")]
    results = interleaved(contenders, args.runs, lambda c: run_once(c, 1, env, scroll=True))
    print("| renderer | start-up | PSS, 1 tab | scrolling 240 frames, wall | CPU of the process tree |")
    print("|---|---|---|---|---|")
    for name, runs in results.items():
        print(f"| {name} | {median(runs, 'startup'):.0f} ms | {median(runs, 'pss'):.0f} MB "
              f"| {median(runs, 'scroll'):.0f} ms | {median(runs, 'scroll_cpu'):.0f} ms |", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--bare", required=True, help="the bare GTK 4 + WebKitGTK window")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--baseline", help="another build of the client, measured in the same runs")
    parser.add_argument("--renderers", action="store_true", help="the client under GTK's GL and cairo renderers")
    parser.add_argument("--smoke", action="store_true", help="start the client and the bare window once; measure nothing")
    args = parser.parse_args()
    env = dict(os.environ, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS="1", WEBKIT_DISABLE_DMABUF_RENDERER="1",
               LIBGL_ALWAYS_SOFTWARE="1", GDK_BACKEND="x11", NO_AT_BRIDGE="1", GTK_A11Y="none")
    # Every contender runs on one private session bus without service
    # activation, so no desktop service started on demand is counted.
    config = Path(__file__).resolve().parents[2] / "tests" / "e2e" / "private-bus.conf"
    bus = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, text=True)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    try:
        if args.smoke:
            for contender in (tolva(args.binary), bare_window(args.bare)):
                run_once(contender, 1, env, settle=0)
                print(f"{contender.name} started and loaded its page")
        elif args.renderers:
            compare_renderers(args, env)
        else:
            compare_anchors(args, env)
    finally:
        bus.terminate()
    return 0


if __name__ == "__main__":
    sys.exit(main())
