#!/usr/bin/env bash
# End-to-end runs of the real game program under a private Xvfb, driven by xdotool: each case
# copies the built game folder into a fresh temporary folder with its own HOME and
# XDG_DATA_HOME, starts the game there and checks what it leaves behind.
set -euo pipefail
dist=${QUILLORA_DIST_DIR:?}
tools=${QUILLORA_TOOLS_DIR:?}
# There is no sound card where the tests run; the sound service still has to start.
export SDL_AUDIODRIVER=dummy
export LANG=C LC_ALL= LC_MESSAGES=

# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
# shellcheck source-path=SCRIPTDIR source=../game_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../game_run.sh"
work=$(mktemp -d)
trap x_cleanup EXIT

require_built_game "$dist"

# A private X server, so that no other test takes the keyboard focus from the game.
x_start 1920x1080x24 || fail "Xvfb did not start"

# A fresh case folder: game/ holds the copied program, home/ and data/ the user's folders.
new_case() {
    root=$work/$1
    mkdir -p "$root/home" "$root/data"
    cp -r "$dist" "$root/game"
    # Whatever an earlier run of the built game left beside it does not belong to this case.
    rm -f "$root/game/Quillora.prefs" "$root"/game/Log\ *.log "$root"/game/Quillora\ *.png
}

# Starts the game of the current case with the given parameters, from an unrelated working
# folder, so that every file it writes must come from its own folder logic.
start_game() {
    (cd "$root/home" && HOME="$root/home" XDG_DATA_HOME="$root/data" \
        exec "$root/game/Quillora" "$@" >"$root/out" 2>"$root/err") &
    game_pid=$!
}

# Waits until a visible window whose name matches $1 exists while the game runs; prints its
# id. Only one game runs at a time, and a message box may not carry the game's process id.
wait_window() {
    local id
    id=$(x_wait_window 30 "$1" "$game_pid") || return 1
    # The window shows just before the first frame; give the loop a moment to take focus.
    sleep 0.5
    echo "$id"
}

# Waits for the game to end and returns its exit status.
wait_exit() { x_wait_game 30 "the game did not end"; }

# Escape until the game ends: it leads from the splash through the title to the menu and out.
escape_out() {
    for _ in $(seq 1 8); do
        kill -0 "$game_pid" 2>/dev/null || return 0
        x_tap Escape
    done
}

crlf_check() {
    [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ] || fail "$1: a line does not end in CR LF"
}

# Compares a file's lines (CR removed) with extended regular expressions, one per line.
match_lines() {
    local file=$1 patterns=$2 i=0 line
    local -a lines pats
    mapfile -t lines < <(tr -d '\r' <"$file")
    mapfile -t pats <"$patterns"
    [ "${#lines[@]}" = "${#pats[@]}" ] ||
        fail "$file has ${#lines[@]} lines, expected ${#pats[@]}"
    for i in "${!pats[@]}"; do
        line=${lines[$i]}
        [[ "$line" =~ ^${pats[$i]}$ ]] || fail "$file line $((i + 1)): '$line' !~ '${pats[$i]}'"
    done
}

echo "== 1: /LOG, preferences in the program folder, windowed 1280x720"
new_case log_windowed
prefs_bytes en_GB 1 1 1280x720 >"$root/game/Quillora.prefs"
start_game /LOG
window=$(wait_window '^Quillora 1\.0 - Velmora Interactive') || fail "no game window"
geometry=$(bounded 5 "the game window's geometry" xdotool getwindowgeometry "$window" | grep Geometry)
[[ "$geometry" == *"1280x720"* ]] || fail "window is not 1280x720: $geometry"
x_tap space
x_tap space
x_tap s
# Encoding the picture takes a moment (on a loaded machine, seconds): wait for the file, then
# for its size to settle.
for _ in $(seq 1 400); do
    compgen -G "$root/game/Quillora *.png" >/dev/null && break
    sleep 0.05
done
shots=("$root"/game/Quillora\ *.png)
[ -e "${shots[0]}" ] || fail "no screenshot in the program folder"
size=-1
while [ "$size" != "$(stat -c %s "${shots[0]}")" ]; do
    size=$(stat -c %s "${shots[0]}")
    sleep 0.2
done
[[ "$(basename "${shots[0]}")" =~ ^Quillora\ [0-9]{2}-[0-9]{2}-[0-9]{4}\ [0-9]{2}-[0-9]{2}-[0-9]{2}\.png$ ]] ||
    fail "screenshot name: ${shots[0]}"
[ "$(identify -format '%w %h' "${shots[0]}")" = "1280 720" ] || fail "screenshot is not 1280x720"
# A frame slower than a tap under load misses it, so the keys may have left the title showing.
escape_out
wait_exit || fail "normal end gave exit status $?"
[ ! -e "$root/data/duskwend game studio" ] || fail "the per-user folder was made"
cmp -s "$root/game/Quillora.prefs" <(prefs_bytes en_GB 1 1 1280x720) ||
    fail "preferences file: $(od -c "$root/game/Quillora.prefs" | head)"
logs=("$root"/game/Log\ *.log)
[ -e "${logs[0]}" ] || fail "no log in the program folder"
log=${logs[0]}
stamp=$(basename "$log" .log)
stamp=${stamp#Log }
[[ "$stamp" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}--[0-9]{2}-[0-9]{2}-[0-9]{2}$ ]] || fail "log name: $log"
crlf_check "$log"
T=$'\t\t'
{
    printf '%s\n' Quillora "$stamp" "" '\[SYSTEM DETAILS\]' "CPU Name:$T.*" \
        "Total CPU cores:$T[0-9]+" "Available CPU cores:$T[0-9]+" \
        "Total physical memory:$T[0-9]+" "Free physical memory:$T[0-9]+" \
        "Number of desktops:$T[0-9]+" "Operating system:${T}200" "" '\[GAME DETAILS\]' \
        "Title:${T}Quillora" "Family:${T}Tessel Games" "Version:${T}1\.0" \
        "Directory:${T}duskwend game studio/Quillora" "Bit:$T\(x64\)" "" \
        '\[CODE SUBSYSTEMS\]' "Language:${T}2\.0" "Cursor: ${T}0\.1" "Log:${T}1\.2" "" \
        '\[PATHS\]' "GameDir:$T$root/game/" \
        "UserDir:$T$root/data/duskwend game studio/Quillora/" "SaveTo:$T$root/game/" "" \
        '\[INITIAL SETTINGS\]' "Language:${T}en_GB" "GameScreen:${T}Windowed" "Music:${T}On" \
        "ScreenMode:${T}1280x720" "" '\[AVAILABLE LANGUAGES\]'
    # One line per language found in the language pack, whatever their number.
    n=$(tr -d '\r' <"$log" | sed -n '/^\[AVAILABLE LANGUAGES\]$/,/^$/p' | grep -c "^Language:$T")
    [ "$n" -ge 1 ] || fail "no language listed"
    for _ in $(seq 1 "$n"); do printf '%s\n' "Language:$T.+"; done
    printf '%s\n' "" '\[STARTING GAME\]' "Load language \(en_GB\):${T}OK" "InitSprite:${T}OK" \
        "InitKeyboard:${T}OK" "InitMouse:${T}OK" "InitSound:${T}OK" "ScreenWidth:$T[0-9]+" \
        "ScreenHeight:$T[0-9]+" "Load asset \(music\.ogg\):${T}OK" \
        "Opening screen \(Windowed\):${T}OK" "Screenwidth:${T}1280" "Screenheight:${T}720"
    for member in background back shadow card0{1..9} card{10..24} menu menushadow \
        'well done shadow' 'well done' gradient pointer left; do
        printf '%s\n' "Load asset \($member\.png\):${T}OK"
    done
    printf '%s\n' "Load asset left off\.png:${T}OK"
    for member in right 'right off' box boxx title dgs; do
        printf '%s\n' "Load asset \($member\.png\):${T}OK"
    done
    printf '%s\n' "Saving screenshot:${T}OK"
} >"$root/expected"
match_lines "$log" "$root/expected"

echo "== 2: no preferences file: the per-user tree is made and the file written there"
new_case per_user
start_game
window=$(wait_window '^Quillora 1\.0') || fail "no game window"
escape_out
wait_exit || fail "normal end gave exit status $?"
user="$root/data/duskwend game studio/Quillora"
[ -d "$user" ] || fail "the per-user folder was not made"
[ ! -e "$root/game/Quillora.prefs" ] || fail "preferences written into the program folder"
cmp -s "$user/Quillora.prefs" <(prefs_bytes en_GB 1 2 1280x720) ||
    fail "per-user preferences file: $(od -c "$user/Quillora.prefs" | head)"

echo "== 3: a data pack without card17.png ends with the asset error and exit status 1"
new_case missing_card
mkdir "$root/members"
mapfile -t members < <("$tools/quillora-pack" list "$dist/QuilloraData.pack" | cut -f 1 | grep -v '^card17\.png$')
for m in "${members[@]}"; do
    "$tools/quillora-pack" extract "$dist/QuilloraData.pack" "$m" -o "$root/members/$m"
done
rm "$root/game/QuilloraData.pack"
(cd "$root/members" && "$tools/quillora-pack" create "$root/game/QuilloraData.pack" "${members[@]}") >/dev/null
prefs_bytes en_GB 0 1 1024x768 >"$root/game/Quillora.prefs"
cp "$root/game/Quillora.prefs" "$root/prefs.before"
start_game /LOG
box=$(wait_window '^Quillora::') || fail "no message box"
bounded 5 "the focus on the message box" xdotool windowfocus --sync "$box" 2>/dev/null || true
bounded 5 "Return in the message box" xdotool key --window "$box" Return 2>/dev/null || true
sleep 0.3
kill -0 "$game_pid" 2>/dev/null && bounded 5 "Return" xdotool key Return
status=0
wait_exit || status=$?
[ "$status" = 1 ] || fail "asset error gave exit status $status"
cmp -s "$root/game/Quillora.prefs" "$root/prefs.before" || fail "preferences file changed"
log=$(ls "$root"/game/Log\ *.log)
crlf_check "$log"
[ "$(tail -n 1 "$log" | tr -d '\r')" = "Load asset (card17.png):${T}FAILED" ] ||
    fail "log ends with: $(tail -n 1 "$log")"
grep -q "Load asset (card16.png):${T}OK" "$log" || fail "card16.png was not loaded first"

echo "== 4: /log in lower case and /LOG as the second parameter write no log"
for parameters in "/log" "x /LOG"; do
    new_case "no_log_${parameters//[^a-z]/_}"
    prefs_bytes en_GB 0 1 1280x720 >"$root/game/Quillora.prefs"
    # shellcheck disable=SC2086
    start_game $parameters
    window=$(wait_window '^Quillora 1\.0') || fail "no game window"
    escape_out
    wait_exit || fail "normal end gave exit status $?"
    if [ -n "$(find "$root" -name 'Log *.log')" ]; then fail "a log was written for '$parameters'"; fi
done

echo "== 5: no display server: the start ends at the screen service, its message names the cause"
new_case no_display
prefs_bytes en_GB 1 2 1280x720 >"$root/game/Quillora.prefs"
cp "$root/game/Quillora.prefs" "$root/prefs.before"
status=0
(cd "$root/home" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$root/home" \
    XDG_DATA_HOME="$root/data" timeout 60 "$root/game/Quillora" /LOG >"$root/out" 2>"$root/err") ||
    status=$?
[ "$status" != 124 ] || fail "the game without a display server still ran after 60 s"
[ "$status" = 1 ] || fail "the start without a display server ended with status $status"
grep -q 'Quillora found no display to show its window on.*(DISPLAY is not set)$' "$root/err" ||
    fail "no message naming the missing display on stderr"
cmp -s "$root/game/Quillora.prefs" "$root/prefs.before" || fail "preferences file changed"
log=$(ls "$root"/game/Log\ *.log)
crlf_check "$log"
[ "$(tail -n 1 "$log" | tr -d '\r')" = "InitSprite:${T}FAILED" ] ||
    fail "log ends with: $(tail -n 1 "$log")"

echo "== 6: SDL_VIDEODRIVER=offscreen asks for the invisible display, and SIGTERM ends it"
new_case offscreen
prefs_bytes en_GB 1 1 1280x720 >"$root/game/Quillora.prefs"
(cd "$root/home" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen \
    HOME="$root/home" XDG_DATA_HOME="$root/data" "$root/game/Quillora" /LOG \
    >"$root/out" 2>"$root/err") &
game_pid=$!
sleep 3
kill -0 "$game_pid" 2>/dev/null || fail "the game on the offscreen driver did not run"
kill -TERM "$game_pid"
wait_exit || fail "SIGTERM gave exit status $?"
grep -q "Opening screen (Windowed):${T}OK" "$root"/game/Log\ *.log || fail "no display was opened"

echo "== 7: SIGTERM, SIGINT and SIGHUP end the game as a close request does"
for signal in TERM INT HUP; do
    new_case "signal_$signal"
    # An extra group shows that the file was written anew.
    { prefs_bytes en_GB 1 1 1280x720; printf '[Other]\r\nKey = 1\r\n'; } >"$root/game/Quillora.prefs"
    # A background job of a script is started with SIGINT ignored, which the game keeps, as
    # it keeps SIGHUP under nohup; here the three come with their default action.
    (cd "$root/home" && HOME="$root/home" XDG_DATA_HOME="$root/data" \
        exec env --default-signal=TERM,INT,HUP "$root/game/Quillora" /LOG \
        >"$root/out" 2>"$root/err") &
    game_pid=$!
    window=$(wait_window '^Quillora 1\.0') || fail "no game window"
    kill "-$signal" "$game_pid"
    wait_exit || fail "SIG$signal gave exit status $?"
    cmp -s "$root/game/Quillora.prefs" <(prefs_bytes en_GB 1 1 1280x720) ||
        fail "SIG$signal: preferences not saved: $(od -c "$root/game/Quillora.prefs" | head)"
    log=$(ls "$root"/game/Log\ *.log)
    crlf_check "$log"
    [ "$(tail -n 1 "$log" | tr -d '\r')" = "Load asset (dgs.png):${T}OK" ] ||
        fail "SIG$signal: the log ends with: $(tail -n 1 "$log")"
done

echo "== 8: a game started with SIGHUP ignored (nohup) keeps ignoring it"
new_case nohup
prefs_bytes en_GB 1 1 1280x720 >"$root/game/Quillora.prefs"
(cd "$root/home" && HOME="$root/home" XDG_DATA_HOME="$root/data" \
    exec nohup "$root/game/Quillora" >"$root/out" 2>"$root/err") &
game_pid=$!
window=$(wait_window '^Quillora 1\.0') || fail "no game window"
kill -HUP "$game_pid"
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "SIGHUP ended a game started under nohup"
kill -TERM "$game_pid"
wait_exit || fail "SIGTERM under nohup gave exit status $?"

echo "all end-to-end cases passed"
