#!/usr/bin/env bash
# Configures and builds into build/ (or $TOLVA_BUILD_DIR).
#
#   scripts/build.sh [--all] [CMAKE_ARGS...]
#
# With --all, also builds the variants whose tests the main build's ctest
# runs when they are there: build/sanitize (unit and widget tests under
# AddressSanitizer and UndefinedBehaviorSanitizer) and build/fuzz (the
# libFuzzer targets, with clang). CMAKE_ARGS go to every configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TOLVA_BUILD_DIR:-build}
all=0
if [[ "${1:-}" == "--all" ]]; then
  all=1
  shift
fi

configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
  ninja -C "$dir"
}

configure_and_build "$build_dir" "$@"
if [[ $all -eq 1 ]]; then
  configure_and_build "$build_dir/sanitize" -DTOLVA_VARIANT=sanitize "$@"
  configure_and_build "$build_dir/fuzz" -DTOLVA_VARIANT=fuzz -DCMAKE_CXX_COMPILER=clang++ "$@"
fi
