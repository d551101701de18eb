#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test with CTest, in two passes:
# a Release build, then a build under AddressSanitizer and UBSan. When clang is present the
# fuzz targets are built too, their seed corpora replayed and each run for a short smoke run.
# Tests that need an X server start Xvfb servers of their own, so they run side by side too.
# What can overlap does: the sanitizer build runs (at a lower priority) while the Release tests
# run, most of which wait on real programs, and the fuzz build and smoke runs beside the
# sanitizer tests.
# The sanitizer build takes the content the Release build generated.
# At the end it prints the wall time of each phase and the ten slowest tests.
# QUILLORA_SANITIZE_PASS=0 skips the second pass under AddressSanitizer and UBSan;
# QUILLORA_FUZZ_SECONDS sets the smoke-run length per fuzz target (0 skips fuzzing);
# QUILLORA_STARTS sets how often the repeated-start test starts the game (100, and 20 in the
# sanitizer build, unless given).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
started=$(date +%s)
jobs=$(nproc)
bash scripts/setup.sh

logs=$(mktemp -d /tmp/quillora-test-logs-XXXXXX)
background=()
cleanup() {
  local pid
  for pid in "${background[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  rm -rf "$logs"
}
trap cleanup EXIT

# The phase table: a name and its wall time in seconds, in the order the phases ended.
phase_names=()
phase_seconds=()
note_phase() { phase_names+=("$1"); phase_seconds+=("$2"); }

# phase NAME COMMAND...: runs COMMAND as one phase and notes its wall time.
phase() {
  local name=$1 from
  shift
  echo "== $name =="
  from=$(date +%s)
  "$@"
  note_phase "$name" $(($(date +%s) - from))
}

# in_background NAME LOG COMMAND...: starts COMMAND as a phase of its own in the background, at
# a lower priority, its output in LOG; finish_background collects it.
in_background() {
  local name=$1 log=$2
  shift 2
  echo "== $name: started in the background =="
  set -m
  (
    from=$(date +%s)
    status=0
    renice --priority 10 -p "$BASHPID" >/dev/null
    "$@" >"$log" 2>&1 || status=$?
    echo $(($(date +%s) - from)) >"$log.seconds"
    exit "$status"
  ) &
  set +m
  background+=($!)
}

# finish_background NAME LOG: waits for the last phase started in the background; on a failure
# prints the end of its output and stops.
finish_background() {
  local name=$1 log=$2 pid=${background[-1]}
  echo "== $name: waiting for it to end =="
  # Nothing in the foreground competes with it any more: it gets back the normal priority, so
  # that other work on the machine cannot starve it while everything waits on it. Raising a
  # priority needs the privilege to (root has it); without it the phase keeps its lower one.
  renice --priority 0 -g "$pid" >/dev/null 2>&1 || true
  if ! wait "$pid"; then
    tail -n 80 "$log"
    echo "test.sh: $name failed (whole output above in part)" >&2
    exit 1
  fi
  unset 'background[-1]'
  note_phase "$name" "$(cat "$log.seconds")"
}

# configure DIR OPTION...: configures a build folder, with Ninja where it is installed and the
# folder does not already use another generator.
configure() {
  local dir=$1
  shift
  local generator=()
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
  cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
}

# run_tests PASS DIR COMMAND...: runs COMMAND (CTest, perhaps under env) in DIR, its report
# kept for the table of the slowest tests under PASS.
run_tests() {
  local pass=$1 dir=$2
  shift 2
  (cd "$dir" && "$@") | tee -a "$logs/ctest-$pass.log"
}

# Both builds are unity builds: each target's sources are compiled a few files at a time, which
# takes about a quarter less than one file at a time. The fuzz build and a plain CMake build
# compile one file at a time, so a source missing an include of its own still fails there.
release_build() {
  configure build -DCMAKE_BUILD_TYPE=Release -DQUILLORA_TESTS=ON -DQUILLORA_BENCH=OFF \
    -DCMAKE_UNITY_BUILD=ON &&
    cmake --build build -j"$jobs"
}

# Optimised at -O1, as the sanitizers advise, with line-level debug information: every check
# is kept and reports name lines; the tests run at a usable speed, and the build takes about
# a third less than at -O2. As a unity build it takes 194 s alone on two cores instead of 257 s.
sanitizer_build() {
  configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DQUILLORA_SANITIZE=ON -DQUILLORA_BENCH=OFF \
    -DCMAKE_UNITY_BUILD=ON -DQUILLORA_CONTENT_FROM="$root/build" &&
    cmake --build build-asan -j"$jobs"
}

fuzz_build() {
  CC=clang-14 CXX=clang++-14 configure build-fuzz -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_FUZZ=ON \
    -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only \
    -DQUILLORA_TESTS=OFF -DQUILLORA_BENCH=OFF -DQUILLORA_CONTENT=OFF &&
    cmake --build build-fuzz -j"$jobs" --target fuzz_all
}

sanitize=${QUILLORA_SANITIZE_PASS:-1}
fuzz_seconds=${QUILLORA_FUZZ_SECONDS:-30}
fuzz=0
if [ "$fuzz_seconds" != 0 ] && command -v clang++-14 >/dev/null; then fuzz=1; fi

phase "Release build" release_build
if [ "$sanitize" = 1 ]; then
  in_background "ASan+UBSan build" "$logs/asan-build.log" sanitizer_build
fi

# The in-process tests first; those labelled x11 drive real programs on X servers.
ctest=(ctest --output-on-failure -j"$jobs")
phase "Release tests, in-process" run_tests release build "${ctest[@]}" --timeout 600 -LE x11
phase "Release tests, X11" run_tests release build "${ctest[@]}" --timeout 600 -L x11

# The fuzz targets are built and then smoke-run in the background, beside the sanitizer tests
# (which mostly wait on real programs); each target still runs for its full time.
fuzz_build_and_smoke() {
  local from
  from=$(date +%s)
  # Called on the left of ||, where set -e does not act: each failure returns by itself.
  fuzz_build || return 1
  echo $(($(date +%s) - from)) >"$logs/fuzz-build.seconds"
  echo "== fuzz: corpora replayed, then ${fuzz_seconds} s per target, two at a time =="
  bash scripts/fuzz_smoke.sh build-fuzz "$fuzz_seconds" 2
}

if [ "$sanitize" = 1 ]; then
  finish_background "ASan+UBSan build" "$logs/asan-build.log"
  if [ "$fuzz" = 1 ]; then in_background "fuzz" "$logs/fuzz.log" fuzz_build_and_smoke; fi
  # In-process tests run with leak checking, away from the X server and on SDL's software
  # renderer: the system's GL and D-Bus libraries keep allocations of their own until exit,
  # some in modules already unloaded, which the leak checker cannot tell from ours. The real
  # programs under X load those libraries too, so they run with every memory check but that one.
  phase "ASan+UBSan tests, in-process" run_tests asan build-asan \
    env -u DISPLAY SDL_VIDEO_EGL_DRIVER=none ASAN_OPTIONS=detect_leaks=1 \
    "${ctest[@]}" --timeout 900 -LE 'x11|no-sanitize'
  phase "ASan+UBSan tests, X11" run_tests asan build-asan env ASAN_OPTIONS=detect_leaks=0 \
    "${ctest[@]}" --timeout 900 -L x11 -LE no-sanitize
elif [ "$fuzz" = 1 ]; then
  in_background "fuzz" "$logs/fuzz.log" fuzz_build_and_smoke
fi

if [ "$fuzz" = 1 ]; then
  finish_background "fuzz" "$logs/fuzz.log"
  sed -n '/^== fuzz: corpora/,$p' "$logs/fuzz.log"
  # The one background phase counted as two rows: the build, then the smoke runs.
  fuzz_total=${phase_seconds[-1]}
  unset 'phase_names[-1]' 'phase_seconds[-1]'
  note_phase "fuzz build" "$(cat "$logs/fuzz-build.seconds")"
  note_phase "fuzz: corpora replayed, then ${fuzz_seconds} s per target, two at a time" \
    $((fuzz_total - $(cat "$logs/fuzz-build.seconds")))
fi

echo
echo "== wall time of each phase (background phases overlap the ones after them) =="
for i in "${!phase_names[@]}"; do printf '%6d s  %s\n' "${phase_seconds[$i]}" "${phase_names[$i]}"; done
printf '%6d s  %s\n' $(($(date +%s) - started)) "all of test.sh"
echo "== the ten slowest tests =="
for pass in release asan; do
  [ -f "$logs/ctest-$pass.log" ] || continue
  # CTest's lines: "  3/60 Test  #7: name ......   Passed   12.34 sec".
  sed -nE "s/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec\$/\2 \1 ($pass)/p" "$logs/ctest-$pass.log"
# awk takes the first ten itself and reads the rest: a reader that stopped early
# would end sort with SIGPIPE, and pipefail would fail a passing run.
done | sort -rn | awk 'NR <= 10 {printf "%8.1f s  %s %s\n", $1, $2, $3}'
echo "test.sh: all passed"
