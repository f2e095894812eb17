#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: unit, widget and
# end-to-end tests, under Xvfb and a private D-Bus session.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh
exec scripts/run-tests.sh
