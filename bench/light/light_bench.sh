#!/usr/bin/env bash
# How light the game is beside the floor: a bare SDL2 program that opens a window and shows one
# PNG picture. Under one Xvfb at 1920x1080 (no graphics processor), each round runs the floor and
# the game one after another, and each run reports:
#   - first picture: launch to the first frame that shows a picture (first_frame_probe);
#   - steady memory: resident memory (VmRSS) once the menu stands still;
#   - wake-ups per second while still: context switches of all the program's threads (and of
#     its main thread alone), what powertop counts as wake-ups;
#   - processor share while still: run time of all its threads over the still period.
# The game runs borderless at the desktop size and windowed at 1280x720, the music off (and
# borderless once more with the music on). Given a second build folder (the reference, as the
# game before a change), its game runs beside in the same rounds. Figures are medians of the
# rounds and ratios to the floor's median; lmemory runs as a peer when it is installed.
#
#   bench/light/light_bench.sh [BUILD_DIR] [ROUNDS] [REFERENCE_BUILD_DIR]
#   STILL_SECONDS (default 8): length of the still period measured.
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-3}
reference=""
[ -z "${3:-}" ] || reference=$(realpath "$3")
still_seconds=${STILL_SECONDS:-8}
settle_seconds=6
probe=$build/bench/startup/first_frame_probe
bare=$build/bench/light/bare_picture
for need in "$probe" "$bare" "$build/dist/Quillora"; do
    [ -x "$need" ] || { echo "build first: $need is missing" >&2; exit 1; }
done
[ -z "$reference" ] || [ -x "$reference/dist/Quillora" ] ||
    { echo "no game in the reference build: $reference/dist/Quillora" >&2; exit 1; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source-path=SCRIPTDIR source=../../tests/e2e/x_session.sh
source "$here/../../tests/e2e/x_session.sh"
work=$(mktemp -d)
trap x_cleanup EXIT
x_start 1920x1080x24 || { echo "Xvfb did not start within 10 s" >&2; exit 1; }

# The floor shows the game's own background picture (1920x1080) from the data pack, else a
# screenshot of the repository.
picture=$work/background.png
"$build/tools/quillora-pack" extract "$build/dist/QuilloraData.pack" background.png -o "$picture" \
    >/dev/null 2>&1 || picture=$(realpath "$here/../../docs/screenshot-game.png")

run_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do
        total=$((total + $(cut -d' ' -f1 "$t" 2>/dev/null || echo 0)))
    done
    echo "$total"
}

# Context switches of one status file, or of every thread of a process.
switches_of() { awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}' "$@" 2>/dev/null || echo 0; }
switches() { switches_of /proc/"$1"/task/*/status; }
main_switches() { switches_of /proc/"$1"/task/"$1"/status; }

# One run of a command under the probe: prints "first_ms rss_kb wakeups main_wakeups cpu_pct".
measure() {
    local line pid="" window="" first=nan
    coproc PROBE { "$probe" "$@" 2>/dev/null; }
    local probe_pid=$PROBE_PID
    while read -r -u "${PROBE[0]}" line; do
        case $line in
        "pid "*) pid=${line#pid } ;;
        "window "*) window=${line#window } ;;
        # The floor draws its one picture as its window maps, often before the probe watches
        # for drawing: its mapping then stands for its first picture.
        "map_ms "*) first=${line#map_ms } ;;
        "first_frame_ms "*) first=${line#first_frame_ms } ;;
        "first_frame_cpu_ms "* | "no window" | "no frame") break ;;
        esac
    done
    [ -z "$window" ] || bounded 5 "focus" xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep "$settle_seconds"
    local w0 m0 r0 t0 w1 m1 r1 t1 rss
    w0=$(switches "$pid") m0=$(main_switches "$pid") r0=$(run_ns "$pid") t0=$(date +%s%N)
    sleep "$still_seconds"
    w1=$(switches "$pid") m1=$(main_switches "$pid") r1=$(run_ns "$pid") t1=$(date +%s%N)
    rss=$(awk '/^VmRSS:/ {print $2}' /proc/"$pid"/status 2>/dev/null || echo nan)
    [ -n "${PROBE[1]:-}" ] && echo mark >&"${PROBE[1]}"
    [ -z "$window" ] || bounded 5 "Escape" xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
    for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill "$pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
    awk -v f="$first" -v r="$rss" -v w=$((w1 - w0)) -v m=$((m1 - m0)) -v c=$((r1 - r0)) -v t=$((t1 - t0)) \
        'BEGIN { printf "%s %s %.1f %.1f %.2f\n", f, r, w * 1e9 / t, m * 1e9 / t, 100 * c / t }'
}

# A fresh copy of a build's game with its preferences: GameScreen and ScreenMode and Music.
game_copy() {
    local from=$1 screen=$2 mode=$3 music=$4 folder
    folder=$(mktemp -d "$work/game.XXXX")
    cp -r "$from/dist/." "$folder"
    printf '\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = %s\r\nGameScreen = %s\r\nScreenMode = %s\r\n' \
        "$music" "$screen" "$mode" >"$folder/Quillora.prefs"
    echo "$folder/Quillora"
}

declare -A results
names=()
run_case() {
    local name=$1
    shift
    [[ " ${names[*]} " == *" $name "* ]] || names+=("$name")
    results[$name]+="$(measure "$@")"$'\n'
}

echo "display $DISPLAY 1920x1080, load $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores," \
    "$rounds rounds, still for $still_seconds s"
builds=("after:$build")
[ -z "$reference" ] || builds=("before:$reference" "after:$build")
for round in $(seq 1 "$rounds"); do
    echo "round $round" >&2
    run_case "floor 1920x1080" "$bare" "$picture" 1920 1080 borderless
    if command -v lmemory >/dev/null; then run_case "lmemory" "$(command -v lmemory)"; fi
    for entry in "${builds[@]}"; do
        label=${entry%%:*} dir=${entry#*:}
        run_case "game $label borderless 1920x1080" "$(game_copy "$dir" 2 1280x720 0)"
        run_case "game $label windowed 1280x720" "$(game_copy "$dir" 1 1280x720 0)"
        run_case "game $label borderless, music on" "$(game_copy "$dir" 2 1280x720 1)"
    done
done

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
column_median() { printf '%s' "${results[$1]}" | awk -v c="$2" 'NF {print $c}' | median; }
floor_first=$(column_median "floor 1920x1080" 1)
floor_rss=$(column_median "floor 1920x1080" 2)
printf '%-36s %16s %18s %22s %14s %10s\n' program "first picture" "steady memory" \
    "wake-ups/s still" "main thread" "processor"
for name in "${names[@]}"; do
    first=$(column_median "$name" 1) rss=$(column_median "$name" 2)
    wake=$(column_median "$name" 3) main=$(column_median "$name" 4) cpu=$(column_median "$name" 5)
    awk -v n="$name" -v f="$first" -v r="$rss" -v w="$wake" -v m="$main" -v c="$cpu" \
        -v ff="$floor_first" -v fr="$floor_rss" 'BEGIN {
        printf "%-36s %7.0f ms %5.2fx %7.1f MB %5.2fx %10.1f /s %14.1f /s %9.2f %%\n",
            n, f, f / ff, r / 1024, r / fr, w, m, c }'
done
