#!/usr/bin/env bash
# The real game ended in unlucky surroundings keeps its settings: the X server killed during
# play, a player who may write the preferences file but not the shared program folder it lies
# in, and /LOG with an X server that ends with its last client (xinit, Xvfb -terminate).
set -euo pipefail
dist=${QUILLORA_DIST_DIR:?}
silent_bus=${1:?usage: endings_e2e_test.sh SILENT_SESSION_BUS}
export SDL_AUDIODRIVER=dummy
export LANG=C LC_ALL='' LC_MESSAGES=''

# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
# shellcheck source-path=SCRIPTDIR source=../game_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../game_run.sh"
work=$(mktemp -d)
trap x_cleanup EXIT

require_built_game "$dist"

new_case() {
    root=$work/$1
    mkdir -p "$root/home" "$root/data"
    cp -r "$dist" "$root/game"
    rm -f "$root/game/Quillora.prefs" "$root"/game/Log\ *.log "$root"/game/Quillora\ *.png
}

# A first run on a Portuguese (Portugal) desktop, whose X server is killed while the menu shows:
# the game ends with exit code 0, its settings saved (in the language it used) and its log
# written out.
echo "== the X server killed during play"
new_case killed_server
x_start 1920x1080x24 || fail "Xvfb did not start"
run_game LC_ALL=pt_PT.UTF-8 -- /LOG
x_wait_window 30 '^Quillora 1\.0' "$game_pid" >/dev/null || fail "no game window"
sleep 1
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
status=0
x_wait_game 30 "the game did not end after its X server was killed" || status=$?
[ "$status" = 0 ] || fail "exit status $status after the X server went away"
prefs=$root/data/duskwend\ game\ studio/Quillora/Quillora.prefs
cmp -s "$prefs" <(prefs_bytes pt_BR 1 2 1280x720) ||
    fail "preferences after the X server went away: $(od -c "$prefs" 2>&1 | head)"
logs=("$root"/data/duskwend\ game\ studio/Quillora/Log\ *.log)
[ -e "${logs[0]}" ] || fail "no log"
grep -q $'^InitSprite:\t\tOK\r$' "${logs[0]}" || fail "the log was not written out"
grep -q $'^Load language (pt_BR):\t\tOK\r$' "${logs[0]}" || fail "the log misses the language"
! grep -q "X connection" "$root/err" || fail "the library's own end: $(cat "$root/err")"

# The X server killed right after S, while the screenshot may still be written: the shot is
# finished (a whole PNG, its IEND chunk last) or there is none, and no temporary file is left.
echo "== the X server killed during a screenshot"
shots_whole=0
for delay in 0 0.03 0.08 0.15; do
    new_case "killed_during_shot_$delay"
    rm -f "$work/display"
    x_start 1920x1080x24 || fail "Xvfb did not start"
    run_game --
    window=$(x_wait_window 30 '^Quillora 1\.0' "$game_pid") || fail "no game window"
    sleep 1
    bounded 5 "the focus on the game window" xdotool windowfocus --sync "$window" 2>/dev/null || true
    bounded 5 "key s down" xdotool keydown s
    sleep 0.1
    bounded 5 "key s up" xdotool keyup s
    sleep "$delay"
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    status=0
    x_wait_game 30 "the game did not end after its X server was killed during a shot" || status=$?
    [ "$status" = 0 ] || fail "exit status $status after the X server went away during a shot"
    saves=$root/data/duskwend\ game\ studio/Quillora
    while IFS= read -r name; do
        case $name in
        Quillora.prefs) ;;
        Quillora\ *.png)
            [ "$(tail -c 8 "$saves/$name" | head -c 4)" = IEND ] ||
                fail "a cut screenshot after ${delay} s: $(stat -c %s "$saves/$name") bytes"
            shots_whole=$((shots_whole + 1)) ;;
        *) fail "left in the save folder after a shot cut off after ${delay} s: $name" ;;
        esac
    done < <(ls -A "$saves")
done
echo "whole screenshots: $shots_whole of 4 (the others were never started)"

# /LOG as the only client of an X server that ends with its last client: counting the desktops
# for the log header must not drop the connection and take the server with it.
echo "== /LOG with an X server that ends with its last client"
new_case terminate_server
mkfifo "$work/terminate_display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -terminate \
    3>"$work/terminate_display" >"$work/terminate_xvfb.log" 2>&1 &
xvfb_pid=$!
number=""
read -r -t 10 number <"$work/terminate_display" || true
[ -n "$number" ] || fail "Xvfb -terminate did not start"
export DISPLAY=":$number"
run_game -- /LOG
# No other client may come first: the server would end when it leaves. So the log is watched
# until the game is past its screen service before xdotool looks for the window.
started() { grep -qa $'^InitSprite:\t\tOK\r$' "$root"/data/*/Quillora/Log*.log 2>/dev/null; }
for _ in $(seq 1 200); do
    started && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
started || fail "the start failed with /LOG: $(cat "$root"/data/*/Quillora/Log*.log)"
logs=("$root"/data/duskwend\ game\ studio/Quillora/Log\ *.log)
grep -q $'^Number of desktops:\t\t1\r$' "${logs[0]}" || fail "desktops not counted"
x_wait_window 30 '^Quillora 1\.0' "$game_pid" >/dev/null || fail "no game window with /LOG"
kill -TERM "$game_pid"
status=0
x_wait_game 30 "the game did not end on TERM" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
cmp -s "$root/data/duskwend game studio/Quillora/Quillora.prefs" <(prefs_bytes en_GB 1 2 1280x720) ||
    fail "preferences not saved"
# The game was the server's last client.
for _ in $(seq 1 100); do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$xvfb_pid" 2>/dev/null && fail "the X server outlived its last client"
xvfb_pid=""

# A session bus that authenticates and then never answers, not even the Hello: the screen
# reader check runs beside the game, so a stop signal ends it at once.
echo "== a session bus that never answers"
new_case silent_bus
rm -f "$work/display"
x_start 1920x1080x24 || fail "Xvfb did not start"
"$silent_bus" "$work/silent.bus" &
bus_pid=$!
for _ in $(seq 1 100); do [ -S "$work/silent.bus" ] && break; sleep 0.05; done
[ -S "$work/silent.bus" ] || fail "the silent bus did not start"
run_game DBUS_SESSION_BUS_ADDRESS="unix:path=$work/silent.bus" --
x_wait_window 30 '^Quillora 1\.0' "$game_pid" >/dev/null || fail "no game window with a silent bus"
sleep 1
kill -TERM "$game_pid"
status=0
x_wait_game 3 "the game did not end within 3 s of TERM with a silent bus" || status=$?
[ "$status" = 0 ] || fail "exit status $status with a silent bus"
cmp -s "$root/data/duskwend game studio/Quillora/Quillora.prefs" <(prefs_bytes en_GB 1 2 1280x720) ||
    fail "preferences not saved with a silent bus"
kill "$bus_pid"
wait "$bus_pid" 2>/dev/null || true
x_session_end

# A shared program folder owned by root (755) holding a preferences file every player may write
# (666): a player saves into the file itself. Needs root to play another user.
echo "== a player who may write the preferences file but not its folder"
if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: needs root to run the game as another user"
    exit 0
fi
new_case shared_folder
chmod 755 "$work" "$root" "$root/game"
chmod -R a+rX "$root/game"
chown nobody "$root/home" "$root/data"
printf '[Settings]\nLanguage = de_DE\nMusic = 0\nGameScreen = 1\nScreenMode = 1280x720\n' \
    >"$root/game/Quillora.prefs"
chmod 666 "$root/game/Quillora.prefs"
inode=$(stat -c %i "$root/game/Quillora.prefs")
files_before=$(ls -A "$root/game")
rm -f "$work/display"
x_start 1920x1080x24 || fail "Xvfb did not start"
(cd "$root/home" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$root/home" XDG_DATA_HOME="$root/data" "$root/game/Quillora" \
    >"$root/out" 2>"$root/err") &
game_pid=$!
x_wait_window 30 '^Quillora 1\.0' "$game_pid" >/dev/null || fail "no game window for the player"
sleep 0.5
kill -TERM "$game_pid"
status=0
x_wait_game 30 "the player's game did not end on TERM" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
cmp -s "$root/game/Quillora.prefs" <(prefs_bytes de_DE 0 1 1280x720) ||
    fail "shared preferences: $(od -c "$root/game/Quillora.prefs" | head)"
[ "$(stat -c '%i %U %a' "$root/game/Quillora.prefs")" = "$inode root 666" ] ||
    fail "the shared file changed: $(stat -c '%i %U %a' "$root/game/Quillora.prefs")"
[ "$(ls -A "$root/game")" = "$files_before" ] || fail "the program folder's files changed"
echo "OK"
