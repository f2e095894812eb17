#!/bin/sh
# Offline demo: serves the bridge playground on loopback and runs Tolva AI
# against it.
#
#   scripts/demo.sh [--real-profile] [--keep-profile] [--serve-only] [--binary PATH]
#
# By default the client runs with a temporary HOME and XDG folders, so your
# preferences, web data and agent configs (~/.claude.json, Claude Desktop's
# config) are never touched; the folder is removed when the demo ends.
#
#   --real-profile  use your own HOME and XDG folders. The server base in your
#                   preferences is pointed at the demo while it runs, and put
#                   back afterwards unless you changed it meanwhile. Handlers
#                   such as installMcp then edit your real agent configs.
#   --keep-profile  keep the temporary profile folder and print its path.
#   --serve-only    only serve the page; no profile is made or changed.
#   --binary PATH   the tolva program to run (default: $TOLVA_BINARY, then
#                   build/tolva, then tolva on the PATH).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
app_id=com.corvane.Tolva
real_profile=0
keep_profile=0
serve_only=0
binary=${TOLVA_BINARY:-}

usage() {
  sed -n '2,20s/^# \{0,1\}//p' "$0"
}

while [ $# -gt 0 ]; do
  case $1 in
    --real-profile) real_profile=1 ;;
    --keep-profile) keep_profile=1 ;;
    --serve-only) serve_only=1 ;;
    --binary)
      [ $# -ge 2 ] || { echo "demo: --binary needs a path" >&2; exit 2; }
      binary=$2
      shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "demo: unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done

python=/usr/bin/python3
[ -x "$python" ] || python=python3

if [ "$serve_only" -eq 0 ]; then
  if [ -z "$binary" ]; then
    if [ -x "$root/build/tolva" ]; then
      binary=$root/build/tolva
    else
      binary=$(command -v tolva || true)
    fi
  fi
  if [ -z "$binary" ] || [ ! -x "$binary" ]; then
    echo "demo: no tolva program found; build it (ninja -C build tolva) or pass --binary PATH" >&2
    exit 1
  fi
fi

# A running instance would receive the launch instead of a new process, and
# it would show its own server base, not the demo's.
if [ "$serve_only" -eq 0 ] && command -v gdbus >/dev/null 2>&1 \
    && gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
         --method org.freedesktop.DBus.NameHasOwner "$app_id" 2>/dev/null | grep -q true; then
  echo "demo: Tolva AI is already running; quit it first (the demo needs its own instance)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tolva-demo.XXXXXX")
server_pid=
preferences=
restore_preferences=0

cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if [ "$restore_preferences" -eq 1 ]; then
    "$python" "$root/demo/seed_preferences.py" restore "$preferences" "$base_url" "$work/preferences.saved" || true
  fi
  if [ "$keep_profile" -eq 1 ] && [ -d "$work/home" ]; then
    echo "demo: the temporary profile is kept in $work/home"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

profile_label=temporary
[ "$real_profile" -eq 1 ] && profile_label=real
"$python" "$root/demo/serve.py" --host 127.0.0.1 --port 0 --port-file "$work/port" \
  --profile "$profile_label" >"$work/server.out" 2>"$work/server.log" &
server_pid=$!

tries=0
while [ ! -s "$work/port" ]; do
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "demo: the page server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "demo: the page server did not report its port within 10 s" >&2
    exit 1
  fi
  sleep 0.1
done
port=$(cat "$work/port")
base_url=http://127.0.0.1:$port

echo "demo: bridge playground at $base_url/specs"
if [ "$serve_only" -eq 1 ]; then
  echo "demo: serving only; press Ctrl+C to stop"
  wait "$server_pid"
  exit 0
fi

if [ "$real_profile" -eq 0 ]; then
  export HOME="$work/home"
  export XDG_CONFIG_HOME="$HOME/.config"
  export XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CACHE_HOME="$HOME/.cache"
  export XDG_STATE_HOME="$HOME/.local/state"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
fi
preferences=${XDG_CONFIG_HOME:-$HOME/.config}/tolva/preferences.ini
# Armed before seeding: an interrupted seed still gets restored (restoring
# does nothing until the old file has been saved).
[ "$real_profile" -eq 1 ] && restore_preferences=1
"$python" "$root/demo/seed_preferences.py" seed "$preferences" "$base_url" "$work/preferences.saved"

if [ "$real_profile" -eq 1 ]; then
  echo "demo: using your real profile: handlers edit your own agent configs"
else
  echo "demo: temporary profile in $HOME"
fi

echo "demo: closing the window keeps Tolva AI running; quit with Ctrl+Q or the tray's Quit"
status=0
"$binary" || status=$?
exit "$status"
