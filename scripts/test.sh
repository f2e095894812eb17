#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: unit, widget, end-to-end,
# packaging and benchmark smoke tests, the unit and widget tests again under
# the address and undefined-behaviour sanitizers, and short fuzz runs, under
# Xvfb and a private D-Bus session. Arguments go to scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh --all "$@"
exec scripts/run-tests.sh
