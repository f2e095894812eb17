#!/usr/bin/env bash
# Start-up and memory versus Chromium and the bare GTK 4 + WebKitGTK window.
#
#   bench/startup_memory/run.sh [--runs N] [--baseline OTHER_TOLVA_BINARY]
#   bench/startup_memory/run.sh --renderers [--runs N]
#                                          (the client and the bare window
#                                          under GTK's GL and cairo renderers,
#                                          with scrolling)
#   bench/startup_memory/run.sh --smoke   (starts the client and the bare window
#                                          once under the current display; no
#                                          Chromium, nothing measured; the build
#                                          must exist)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${TOLVA_BUILD_DIR:-$PWD/build}
if [[ "${1:-}" == "--smoke" ]]; then
  exec /usr/bin/python3 bench/startup_memory/startup_memory.py --binary "$build/tolva" \
    --bare "$build/bench/bench_bare_webkit_window" --smoke
fi
scripts/setup-deps.sh
scripts/build.sh > /dev/null
exec xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/startup_memory/startup_memory.py --binary "$build/tolva" \
  --bare "$build/bench/bench_bare_webkit_window" "$@"
