#!/usr/bin/env bash
# Processor time of the real game idling in its main menu at 60 frames a second, windowed at
# 1280x720 under Xvfb, on both draw paths: the software compositor and SDL's accelerated
# renderer (which on Xvfb runs on Mesa's software OpenGL). Reports the game's share of one core
# over the measured seconds (from the run time of all its threads) and the X server's share.
# Music is off, so the sound thread mixes silence only.
#
#   bench/screen/idle_cost.sh [BUILD_DIR] [SECONDS] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-20}
runs=${3:-3}
dist=$build/dist
[ -x "$dist/Quillora" ] || { echo "build the game first ($dist/Quillora)" >&2; exit 1; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# shellcheck source-path=SCRIPTDIR source=../../tests/e2e/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/x_session.sh"
work=$(mktemp -d)
trap x_cleanup EXIT
x_start 1920x1080x24 || { echo "Xvfb did not start within 10 s" >&2; exit 1; }

# Run time in nanoseconds of every thread of a process.
run_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do
        total=$((total + $(cut -d' ' -f1 "$t" 2>/dev/null || echo 0)))
    done
    echo "$total"
}

# One run on a path: prints "game_percent xvfb_percent".
run_once() {
    local path=$1 folder=$work/run
    rm -rf "$folder"
    cp -r "$dist" "$folder"
    printf '\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 0\r\nGameScreen = 1\r\nScreenMode = 1280x720\r\n' \
        >"$folder/Quillora.prefs"
    QUILLORA_RENDERER=$path "$folder/Quillora" >/dev/null 2>&1 &
    game_pid=$!
    local id="" status=0
    id=$(x_wait_window 60 '^Quillora 1\.0' "$game_pid") || status=$?
    [ "$status" != 2 ] || { echo "the game ended before its window showed" >&2; exit 1; }
    # run_once runs in a subshell: a run that gives up ends its own game.
    [ -n "$id" ] || { echo "no game window within 60 s" >&2; kill "$game_pid"; exit 1; }
    # The splash and the title pass by themselves; then the menu stands still.
    sleep 8
    local g0 x0 t0 g1 x1 t1
    g0=$(run_ns "$game_pid") x0=$(run_ns "$xvfb_pid") t0=$(date +%s%N)
    sleep "$seconds"
    g1=$(run_ns "$game_pid") x1=$(run_ns "$xvfb_pid") t1=$(date +%s%N)
    bounded 5 "Escape in the game window" xdotool windowfocus --sync "$id" key Escape 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v t=$((t1 - t0)) \
        'BEGIN { printf "%.2f %.2f\n", 100 * g / t, 100 * x / t }'
}

echo "display $DISPLAY 1920x1080, load $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, $seconds s per run"
for path in software accelerated; do
    games=() servers=()
    for _ in $(seq 1 "$runs"); do
        read -r game server < <(run_once "$path")
        games+=("$game") servers+=("$server")
    done
    median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
    printf 'idle main menu, %-11s  game %6.2f %% of a core  (runs: %s)   Xvfb %6.2f %%   [median of %d]\n' \
        "$path" "$(median "${games[@]}")" "${games[*]}" "$(median "${servers[@]}")" "$runs"
done
