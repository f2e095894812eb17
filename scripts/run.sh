#!/usr/bin/env bash
# Sets everything up and runs the client: installs missing packages, builds,
# installs for the current user under ~/.local, and starts it.
#   scripts/run.sh           run against the configured server
#   scripts/run.sh --demo    run against the bundled bridge playground
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh
if [[ "${1:-}" == "--demo" ]]; then
  shift
  exec scripts/demo.sh "$@"
fi
cmake --install build --prefix "$HOME/.local" > /dev/null
exec "$HOME/.local/bin/tolva" "$@"
