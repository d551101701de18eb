#!/usr/bin/env bash
# fuzz_smoke.sh BUILD_DIR SECONDS [JOBS]: for each fuzz target built in BUILD_DIR/fuzz, replays
# its seed corpus (fuzz/<area>/corpus/<target>/) and then fuzzes for SECONDS in a scratch copy,
# so the committed corpus is never changed by a run. JOBS targets (2 unless given) run at once,
# each on one core; a target's report is printed whole when it ends. Any crash fails the run.
set -euo pipefail
build=$1; seconds=$2; jobs=${3:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

# One target: its report goes to $reports/NAME; fails when the target found a crash.
smoke() {
  local bin=$1 name seeds work artifacts
  name=$(basename "$bin")
  seeds=$(find "$root/fuzz" -type d -path "*/corpus/$name" -print -quit)
  work=$(mktemp -d)
  [ -n "$seeds" ] && cp -r "$seeds"/. "$work"/
  artifacts=$(mktemp -d)
  local status=0
  {
    echo "-- $name"
    if ! "$bin" -rss_limit_mb=2560 -timeout=25 -max_total_time="$seconds" \
         -artifact_prefix="$artifacts/" -print_final_stats=1 "$work" 2>"$artifacts/log"; then
      status=1
      tail -n 40 "$artifacts/log"
      echo "fuzz target $name failed; artefacts in $artifacts"
    else
      grep -E 'stat::number_of_executed_units' "$artifacts/log" || true
      rm -rf "$artifacts"
    fi
  } >"$reports/$name" 2>&1
  rm -rf "$work"
  return "$status"
}

# Prints the report of the run that just ended, by its process id.
declare -A running=()
status=0
collect() {
  local pid=""
  wait -n -p pid "${!running[@]}" || status=1
  cat "$reports/${running[$pid]}"
  unset "running[$pid]"
}

while IFS= read -r -d '' bin; do
  [ "${#running[@]}" -lt "$jobs" ] || collect
  smoke "$bin" &
  running[$!]=$(basename "$bin")
done < <(find "$build/fuzz" -maxdepth 3 -type f -executable -name 'fuzz_*' -print0 | sort -z)
while [ "${#running[@]}" -gt 0 ]; do collect; done
exit $status
