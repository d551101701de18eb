#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test with CTest. Tests that need
# an X server run against a private Xvfb started here. When clang is present the fuzz targets
# are built too, their seed corpora replayed and each run for a short smoke run.
# QUILLORA_SANITIZE_PASS=0 skips the second pass under AddressSanitizer and UBSan;
# QUILLORA_FUZZ_SECONDS sets the smoke-run length per fuzz target (0 skips fuzzing).
set -euo pipefail
cd "$(dirname "$0")"
started=$(date +%s)
elapsed() { echo "   ($(( $(date +%s) - started )) s since the start)"; }
jobs=$(nproc)
bash scripts/setup.sh

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
start_xvfb() {
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local n=""; read -r -t 30 n <"$fifo" || true; rm -f "$fifo"
  if [ -z "$n" ]; then echo "test.sh: Xvfb did not start" >&2; exit 1; fi
  export DISPLAY=":$n"
  echo "Xvfb running on $DISPLAY"
}
start_xvfb

echo "== build =="
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLORA_TESTS=ON >/dev/null
cmake --build build -j"$jobs"

echo "== tests =="
# The end-to-end tests (label x11) start X servers and real programs of their own: they run
# one at a time, after the in-process tests.
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600 -LE x11 &&
  ctest --output-on-failure -j1 --timeout 600 -L x11)
elapsed

if [ "${QUILLORA_SANITIZE_PASS:-1}" = 1 ]; then
  echo "== tests under AddressSanitizer and UBSan =="
  # Optimised with debug information: the sanitizers keep their checks and the content
  # generator and the tests run at a usable speed.
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORA_SANITIZE=ON -DQUILLORA_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  # In-process tests run with leak checking, away from the X server and on SDL's software
  # renderer: the system's GL and D-Bus libraries keep allocations of their own until exit,
  # some in modules already unloaded, which the leak checker cannot tell from ours. The real
  # programs under X load those libraries too, so they run with every memory check but that one.
  (cd build-asan &&
    env -u DISPLAY SDL_VIDEO_EGL_DRIVER=none ASAN_OPTIONS=detect_leaks=1 \
      ctest --output-on-failure -j"$jobs" --timeout 900 -LE 'x11|no-sanitize' &&
    ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j1 --timeout 900 -L x11 -LE no-sanitize)
  elapsed
fi

fuzz_seconds=${QUILLORA_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" != 0 ] && command -v clang++-14 >/dev/null; then
  echo "== fuzz targets: replay the corpora, then ${fuzz_seconds}s each =="
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_FUZZ=ON \
    -DQUILLORA_TESTS=OFF -DQUILLORA_BENCH=OFF -DQUILLORA_CONTENT=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_all
  bash scripts/fuzz_smoke.sh build-fuzz "$fuzz_seconds"
  elapsed
fi
echo "test.sh: all passed"
