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
#   bench/bridge/run.sh        (needs xvfb-run)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

echo "building..."
core=$(find "$root/app" -name '*.cc' -not -path '*/gtk/*')
g++ -std=c++20 -O2 -DNDEBUG -I"$root/app" -I"$root/linux" "$here/bridge_bench.cc" \
  "$root/linux/plugins/webkit_script_bridge.cc" $core \
  $(pkg-config --cflags --libs webkitgtk-6.0 gtk4 glib-2.0) -o "$work/bridge_bench"

port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/pages" >/dev/null 2>&1 &
server=$!
sleep 1

# Test-only settings for WebKit under Xvfb as root; never in the product.
export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1 WEBKIT_DISABLE_DMABUF_RENDERER=1 LIBGL_ALWAYS_SOFTWARE=1 GDK_BACKEND=x11
# "localhost" and "127.0.0.1" are different origins on the same server.
xvfb-run -a "$work/bridge_bench" "http://127.0.0.1:$port/index.html" "http://localhost:$port/other.html" 2>/dev/null
