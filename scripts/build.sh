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

# configure_and_build DIR [CMAKE_ARGS...] [-- TARGETS...]
configure_and_build() {
  local dir=$1
  shift
  local args=() targets=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do args+=("$1"); shift; done
  [[ $# -gt 0 ]] && shift
  targets=("$@")
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${args[@]}" > /dev/null
  ninja -C "$dir" "${targets[@]}"
}

configure_and_build "$build_dir" "$@"
if [[ $all -eq 1 ]]; then
  # Each variant builds only what its tests run: the sanitize variant its
  # two test programs (not the program itself), the fuzz variant the core
  # and the fuzz targets (all it has).
  configure_and_build "$build_dir/sanitize" -DTOLVA_VARIANT=sanitize "$@" \
    -- tolva_unit_tests tolva_widget_tests
  configure_and_build "$build_dir/fuzz" -DTOLVA_VARIANT=fuzz -DCMAKE_CXX_COMPILER=clang++ "$@"
fi
