#!/usr/bin/env bash
# Runs the built test suite under a virtual display and a private session bus.
#
#   scripts/run-tests.sh [CTEST_ARGS...]     e.g. -L unit, -L e2e, -R sanitize
#
# Tests run in parallel ($TOLVA_TEST_JOBS at a time, default 4): each
# end-to-end test process has its own X server, bus, home and server; the
# e2e.wayland.* runs start a headless weston for each process instead of an
# X server (CONTRIBUTING.md).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TOLVA_BUILD_DIR:-build}

# The web engine under Xvfb as root needs these; they belong to tests only.
export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
export WEBKIT_DISABLE_DMABUF_RENDERER=1
export LIBGL_ALWAYS_SOFTWARE=1
export GDK_BACKEND=x11
export NO_AT_BRIDGE=1
export GTK_A11Y=none
export GSETTINGS_BACKEND=memory

# A test that fails is run once more before it counts: under four parallel
# jobs, a widget test has now and then found the shared display refusing its
# connection ("cannot open display"; seen about once in five full runs, cause
# not found). A failure that repeats still fails the run, and ctest's output
# keeps the first attempt's log.
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  dbus-run-session -- ctest --test-dir "$build_dir" --output-on-failure \
  --parallel "${TOLVA_TEST_JOBS:-4}" --repeat until-pass:2 "$@"
