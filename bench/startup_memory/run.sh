#!/usr/bin/env bash
# Start-up and memory versus Chromium. Usage: bench/startup_memory/run.sh [--runs N]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup-deps.sh
command -v chromium > /dev/null || { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q chromium; }
scripts/build.sh
exec xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/startup_memory/startup_memory.py --binary "$PWD/build/tolva" "$@"
