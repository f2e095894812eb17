#!/bin/sh
# Bridge benchmark: 2,000 sequential "setMcpStatus" round trips from a page
# through window.tolva.callHandler, median and p99, against a bare
# WebKitGTK script-message echo in the same page and run. The same run
# reports that a cross-origin iframe and a page of another origin see
# neither window.tolva nor the bridge's message handler, and that after the
# server base moves to that origin its next page load gets the bridge.
# Prints one JSON line per page; "ratioMean"/"ratioMedian"/"ratioP99" are
# the bridge against the bare echo.
#
#   bench/bridge/run.sh            (needs xvfb-run)
#   bench/bridge/run.sh --smoke    (20 round trips, under the current
#                                   display; the build must exist)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
smoke=0
[ "${1:-}" = --smoke ] && smoke=1
build=${TOLVA_BUILD_DIR:-$root/build}
work=$(mktemp -d)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

if [ "$smoke" -eq 0 ]; then
  "$root/scripts/setup-deps.sh"
  "$root/scripts/build.sh" > /dev/null
fi

port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/pages" >/dev/null 2>&1 &
server=$!
tries=0
until /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "the page server did not start" >&2; exit 1; }
  sleep 0.1
done

# Test-only settings for WebKit under Xvfb as root; never in the product.
export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 LIBGL_ALWAYS_SOFTWARE=1 GDK_BACKEND=x11
# "localhost" and "127.0.0.1" are different origins on the same server.
trusted="http://127.0.0.1:$port/index.html"
untrusted="http://localhost:$port/other.html"
if [ "$smoke" -eq 1 ]; then
  # The test command already runs under a display. What each page may see
  # of the bridge holds at any size, so the smoke run checks it.
  "$build/bench/bench_bridge" "$trusted?rounds=20" "$untrusted" 2>/dev/null > "$work/out"
  cat "$work/out"
  /usr/bin/python3 - "$work/out" <<'CHECK'
import json, sys
reports = [json.loads(line) for line in open(sys.argv[1]) if line.startswith("{")]
assert len(reports) == 3 and not any("error" in r for r in reports), reports
trusted, untrusted, moved = reports
assert trusted["hasBridge"] and not trusted["mainWorldSeesHandler"], trusted
assert not untrusted["hasBridge"] and not untrusted["seesHandler"], untrusted
assert moved["hasBridge"], moved
CHECK
else
  xvfb-run -a "$build/bench/bench_bridge" "$trusted" "$untrusted" 2>/dev/null
fi
