#!/usr/bin/env bash
# fuzz_smoke.sh BUILD_DIR SECONDS: for each fuzz target built in BUILD_DIR/fuzz, replays its
# seed corpus (fuzz/<area>/corpus/<target>/) and then fuzzes for SECONDS in a scratch copy, so
# the committed corpus is never changed by a run. Any crash fails the run.
set -euo pipefail
build=$1; seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
while IFS= read -r -d '' bin; do
  name=$(basename "$bin")
  seeds=$(find "$root/fuzz" -type d -path "*/corpus/$name" | head -n 1)
  work=$(mktemp -d)
  [ -n "$seeds" ] && cp -r "$seeds"/. "$work"/
  artifacts=$(mktemp -d)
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
  rm -rf "$work"
done < <(find "$build/fuzz" -maxdepth 3 -type f -executable -name 'fuzz_*' -print0 | sort -z)
exit $status
