#!/usr/bin/env bash
# Times the real game from launch to its first presented frame (the first drawing after which
# the window shows a picture, not a blank window) and from the quitting Escape to the end of the
# process, windowed at 1280x720 and borderless at the desktop size (1920x1080 on the Xvfb it
# starts), and reports the processor time used up to the first frame and the peak resident
# memory of each run. Uses the running X server ($DISPLAY), else starts Xvfb at
# 1920x1080. Each run starts from a fresh copy of build/dist with its own preferences.
#
#   bench/startup/startup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-5}
dist=$build/dist
probe=$build/bench/startup/first_frame_probe
[ -x "$probe" ] || { echo "build the first_frame_probe target first" >&2; exit 1; }
[ -x "$dist/Quillora" ] || { echo "build the game first ($dist/Quillora)" >&2; exit 1; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(cat "$work/display")"
fi

tap() {
    xdotool keydown "$1"
    sleep 0.08
    xdotool keyup "$1"
    sleep 0.1
}

# One run: prints "first_frame_ms map_ms exit_ms peak_rss_kb first_frame_cpu_ms damage_ms".
run_once() {
    local mode=$1 resolution=$2 folder=$work/run
    rm -rf "$folder"
    cp -r "$dist" "$folder"
    printf '\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 1\r\nGameScreen = %s\r\nScreenMode = %s\r\n' \
        "$mode" "$resolution" >"$folder/Quillora.prefs"
    coproc PROBE { "$probe" "$folder/Quillora" 2>/dev/null; }
    local probe_pid=$PROBE_PID
    local line map="" first="" cpu="" window="" rss="" exit_ms="" status="" damage=""
    while read -r -u "${PROBE[0]}" line; do
        case $line in
        "window "*) window=${line#window } ;;
        "map_ms "*) map=${line#map_ms } ;;
        "first_damage_ms "*) damage=${line#first_damage_ms } ;;
        "first_frame_ms "*) first=${line#first_frame_ms } ;;
        "first_frame_cpu_ms "*) cpu=${line#first_frame_cpu_ms }; break ;;
        "no window" | "no frame") echo "warning: $line" >&2; break ;;
        esac
    done
    [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null || true
    tap space
    tap space
    sleep 0.3
    # A probe that has ended (its program died) leaves the run's later figures empty.
    [ -n "${PROBE[1]:-}" ] && echo mark >&"${PROBE[1]}"
    tap Escape
    while [ -n "${PROBE[0]:-}" ] && read -r -u "${PROBE[0]}" line; do
        case $line in
        "peak_rss_kb "*) rss=${line#peak_rss_kb } ;;
        "exit_ms "*) read -r _ exit_ms _ status <<<"$line"; break ;;
        esac
    done
    wait "$probe_pid" 2>/dev/null || true
    [ "$status" = 0 ] || echo "warning: exit status $status" >&2
    echo "${first:-nan} ${map:-nan} ${exit_ms:-nan} ${rss:-nan} ${cpu:-nan} ${damage:-nan}"
}

report() {
    local name=$1 mode=$2 resolution=$3
    local -a firsts=() maps=() exits=() rsss=() cpus=() damages=()
    local first map exit_ms rss cpu damage
    for _ in $(seq 1 "$runs"); do
        read -r first map exit_ms rss cpu damage < <(run_once "$mode" "$resolution")
        firsts+=("$first") maps+=("$map") exits+=("$exit_ms") rsss+=("$rss") cpus+=("$cpu")
        damages+=("$damage")
    done
    median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
    printf '%-24s first frame %7.1f ms wall, %7.1f ms processor  (window mapped %7.1f ms, first drawing %7.1f ms)  exit after Escape %6.1f ms  peak RSS %6.1f MB   [median of %d]\n' \
        "$name" "$(median "${firsts[@]}")" "$(median "${cpus[@]}")" "$(median "${maps[@]}")" \
        "$(median "${damages[@]}")" "$(median "${exits[@]}")" \
        "$(awk -v k="$(median "${rsss[@]}")" 'BEGIN {print k / 1024}')" "$runs"
}

desktop=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2}')
echo "display $DISPLAY, ${desktop:-size unknown}, load $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
report "windowed 1280x720" 1 1280x720
report "borderless ${desktop:-desktop}" 2 1280x720
