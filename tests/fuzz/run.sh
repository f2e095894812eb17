#!/bin/sh
# Builds the libFuzzer targets with clang and the address sanitizer and
# runs each briefly; exits non-zero when a target finds a fault. (Clang 14
# cannot build the coroutines with the undefined-behaviour sanitizer.)
#
#   tests/fuzz/run.sh [seconds per target]     (default 10)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-10}
out=${TOLVA_FUZZ_DIR:-$root/build/fuzz}
mkdir -p "$out"

sources="$root/app/core/value.cc $root/app/core/debug_log.cc $root/app/core/text.cc $root/app/core/loose_values.cc $root/app/bridge/json_codec.cc \
  $root/app/bridge/bridge_dispatcher.cc $root/app/bridge/mcp_handlers.cc $root/app/bridge/js_bridge.cc \
  $root/app/bridge/web_origin.cc $root/app/bridge/script_message_relay.cc $root/app/mcp/config_document.cc \
  $root/app/mcp/config_fs.cc $root/app/mcp/config_paths.cc $root/app/mcp/config_writer.cc \
  $root/app/mcp/mcp_indicator.cc $root/app/badge/badge_aggregator.cc $root/app/badge/badge_service.cc \
  $root/app/badge/set_badge_handler.cc $root/app/notifications/notification_request.cc \
  $root/app/notifications/notification_service.cc $root/app/theme/set_theme_handler.cc \
  $root/app/theme/theme_controller.cc $root/app/theme/color.cc"
flags="-std=c++20 -O1 -w -fsanitize=fuzzer,address -I$root/app -I$root/tests"
glib=$(pkg-config --cflags --libs glib-2.0)

for target in fuzz_bridge_dispatch fuzz_config_writer; do
  echo "== $target"
  clang++ $flags "$here/$target.cc" $sources $glib -o "$out/$target"
  mkdir -p "$out/$target.corpus"
  cp "$here"/corpus/* "$out/$target.corpus/" 2>/dev/null || true
  "$out/$target" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$out/$target-" "$out/$target.corpus" 2>&1 | grep -E "^(Done|==[0-9]+==ERROR|SUMMARY)|deadly|Test unit written" || true
  if ls "$out/$target"-crash-* "$out/$target"-leak-* "$out/$target"-timeout-* >/dev/null 2>&1; then
    echo "$target found a fault (inputs in $out)"
    exit 1
  fi
done
