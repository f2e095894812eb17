#!/bin/sh
# Config writer benchmark: installs the "tolva" entry into a 50 MB agent
# configuration shaped like a long-used ~/.claude.json, with the client's
# writer, with nlohmann::ordered_json, and with Node (the agents' own
# runtime), and reports each against Node. Then checks that for a file Node
# wrote, the client's rewrite changes only the lines of the entry.
#
#   bench/config_writer/run.sh [megabytes]     (default 50)
#   bench/config_writer/run.sh --smoke         (1 MB, one run each, nothing
#                                               timed; the build must exist)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
smoke=0
if [ "${1:-}" = --smoke ]; then
  smoke=1
  shift
fi
size=${1:-50}
[ "$smoke" -eq 1 ] && size=1
build=${TOLVA_BUILD_DIR:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$smoke" -eq 0 ]; then
  "$root/scripts/setup-deps.sh"
  "$root/scripts/build.sh" > /dev/null
fi
tolva_install=$build/bench/bench_tolva_install
nlohmann_install=$build/bench/bench_nlohmann_install

echo "generating a ${size} MB configuration..."
node "$here/generate_config.js" "$work/original.json" "$size"
ls -l "$work/original.json" | awk '{printf "  %.1f MB\n", $5 / 1048576}'
mkdir -p "$work/home"
url=https://app.tolva.ai/mcp
token=tok_0123456789abcdef

# Every run starts from the original file, so each does the same work.
prepare="cp $work/original.json $work/home/.claude.json"
node_run="node $here/node_install.js $work/home/.claude.json $url $token"
tolva_run="env HOME=$work/home $tolva_install https://app.tolva.ai $token"
nlohmann_run="$nlohmann_install $work/home/.claude.json $url $token"

if [ "$smoke" -eq 1 ]; then
  for run in "$node_run" "$tolva_run" "$nlohmann_run"; do
    $prepare
    $run
  done
else
  hyperfine --warmup 1 --runs 7 --export-json "$work/times.json" --prepare "$prepare" \
    -n node "$node_run" -n tolva "$tolva_run" -n nlohmann "$nlohmann_run"

  node -e '
const runs = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).results;
const run = (name) => runs.find((r) => r.command === name);
const median = (name) => run(name).median;
// CPU time (user + system) is steadier than wall time on a shared machine.
const cpu = (name) => run(name).user + run(name).system;
const node = median("node");
for (const name of ["tolva", "nlohmann"])
  console.log(`${name}: ${(median(name) * 1000).toFixed(0)} ms median = ${(median(name) / node).toFixed(2)}x node ` +
    `(${(node * 1000).toFixed(0)} ms); CPU ${(cpu(name) / cpu("node")).toFixed(2)}x node`);
' "$work/times.json"
fi

echo "checking the rewrite of a file Node wrote..."
cp "$work/original.json" "$work/home/.claude.json"
HOME="$work/home" "$tolva_install" https://app.tolva.ai "$token"
cp "$work/home/.claude.json" "$work/tolva.json"
cp "$work/original.json" "$work/node.json"
node "$here/node_install.js" "$work/node.json" "$url" "$token"
cmp "$work/tolva.json" "$work/node.json" && echo "  identical to Node's own rewrite"
# Only lines of the "tolva" entry may differ from the original.
changed=$(diff "$work/original.json" "$work/tolva.json" | grep '^[<>]' || true)
echo "$changed" | sed 's/Bearer .*/Bearer <token>"/; s/^/  /'
outside=$(echo "$changed" | grep -v -e '"tolva": {' -e '"type": "http"' -e '"url": ' -e '"headers": {' \
  -e '"Authorization": "Bearer ' -e '^> *}' -e '^< *}$' -e '^> *},\?$' || true)
if [ -n "$outside" ]; then echo "FAIL: lines outside the entry changed"; exit 1; fi
echo "  only the entry's lines changed"
stat -c '  backup mode %a' "$work/home/.claude.json.bak"
