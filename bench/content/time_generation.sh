#!/usr/bin/env bash
# Times the whole content generator: every picture, the music, the cursor and the language
# pack, written into a temporary folder, as the build runs it. Prints wall-clock and CPU time
# per run; the build's budget for it is 60 seconds on a 2-core machine.
#   bench/content/time_generation.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
generator=$build/tools/quillora-content
if [ ! -x "$generator" ]; then
  echo "time_generation.sh: $generator is missing; build the target quillora-content first" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  /usr/bin/time -f "run $run: %e s wall, %U s user, %S s system, %M KB peak memory" \
    "$generator" --content "$root/content" --out "$out"
done
ls -l "$out"
