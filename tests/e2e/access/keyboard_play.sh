#!/usr/bin/env bash
# Plays the real program with the keyboard alone under a private Xvfb server: started with
# /KEYS, from the splash through the menu to a whole board cleared (the cards told apart by
# looks at the screen, the focus walked there with arrow keys and found again by its ring), the
# well-done screen, the credits, the settings (another language, OK) and the quit question, asked
# by Escape in the main menu and by QUIT.
# No pointer event is ever sent. The preferences afterwards hold the language chosen by keys.
# Usage: keyboard_play.sh DIST_DIR [SHOT_DIR]
# With SHOT_DIR the screenshots of the focus on the board, the menu and the settings are kept.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"

dist=${1:?usage: keyboard_play.sh DIST_DIR [SHOT_DIR]}
shot_dir=${2:-}
for needed in Xvfb xdotool import convert md5sum; do
    command -v "$needed" > /dev/null || { echo "missing tool: $needed"; exit 1; }
done
for file in Quillora QuilloraData.pack QuilloraCursor.pack QuilloraLanguages.pack; do
    [ -e "$dist/$file" ] || { echo "SKIPPED: missing in the game folder: $dist/$file"; exit 77; }
done

work=$(mktemp -d /tmp/quillora-keys-XXXXXX)
trap x_cleanup EXIT

keep_shots() {
    [ -n "$shot_dir" ] || return 0
    mkdir -p "$shot_dir"
    for name in "$@"; do cp "$work/$name.png" "$shot_dir/keyboard_$name.png"; done
}

fail() {
    echo "FAILED: $*"
    [ -s "$work/game.log" ] && tail -n 20 "$work/game.log"
    [ -n "$shot_dir" ] && mkdir -p "$shot_dir" && cp "$work"/probe.png "$shot_dir"/keyboard_failed.png 2> /dev/null
    exit 1
}

game="$work/game"
mkdir -p "$game" "$work/home"
cp -r "$dist/Quillora" "$dist/QuilloraData.pack" "$dist/QuilloraCursor.pack" \
    "$dist/QuilloraLanguages.pack" "$game/"
printf '\xef\xbb\xbf\r\n; Quillora 1.0 Preferences\r\n[Settings]\r\nLanguage = en_GB\r\nMusic = 0\r\nGameScreen = 1\r\nScreenMode = 1280x720\r\n' \
    > "$game/Quillora.prefs"

x_start 1920x1080x24 || fail "Xvfb did not start"
export XDG_DATA_HOME="$work/home/data" SDL_AUDIODRIVER=dummy

(cd "$game" && exec ./Quillora /KEYS) > "$work/game.log" 2>&1 &
game_pid=$!

# Quick taps: the game counts each press, also one let go before its next frame. What follows
# waits for what the keys show.
keys() {
    bounded 5 "the focus on the game window" xdotool windowfocus --sync "$window" 2> /dev/null ||
        true
    bounded 20 "keys $*" xdotool key --delay 40 "$@"
}

window=""
x_await "the game window" x_find_game
keys space
keys space
x_await "the main menu" x_dialog_at 960 800
# Enter shows the focus first: START, with no game in progress.
keys Down
sleep 0.3
x_shot menu_focus
keep_shots menu_focus
keys Return
x_await "the board" x_no_dialog_at 960 800

# Desktop positions: the 1280 x 720 client area starts at 320, 180; the 110-pixel cards at
# 485 + 120 c, 185 + 120 r. A card is told by the middle of its picture.
card_x() { echo $((485 + 120 * $1)); }
card_y() { echo $((185 + 120 * $1)); }
# The middle of a card's picture on the screen, as X Y W H.
face_rect() { echo "$(($(card_x "$1") + 25)) $(($(card_y "$2") + 25)) 60 60"; }
face_of() { # SHOT COLUMN ROW
    local x y w h
    read -r x y w h <<<"$(face_rect "$2" "$3")"
    convert "$work/$1.png" -crop "${w}x${h}+$x+$y" +repage -depth 8 rgb:- | md5sum | cut -c1-16
}
# The same sum for the card's picture on the screen now.
screen_face() { # COLUMN ROW
    # shellcheck disable=SC2046
    x_screen_sum $(face_rect "$1" "$2")
}

declare -a gone=() known=()
for i in $(seq 0 47); do gone[i]=0; known[i]=""; done
back=$(screen_face 0 0)

# The game's step rule: the nearest card ahead in the same line, else the nearest line.
step() { # COLUMN ROW DIRECTION(up|down|left|right) -> prints "COLUMN ROW"
    local c0=$1 r0=$2 dc=0 dr=0 best_c=$1 best_r=$2 best_side=99 best_ahead=99 c r ahead side
    case $3 in up) dr=-1 ;; down) dr=1 ;; left) dc=-1 ;; right) dc=1 ;; esac
    for c in 0 1 2 3 4 5 6 7; do
        for r in 0 1 2 3 4 5; do
            [ "${gone[c * 6 + r]}" = 0 ] || continue
            if [ $dc != 0 ]; then ahead=$(((c - c0) * dc)); side=$((r > r0 ? r - r0 : r0 - r)); else ahead=$(((r - r0) * dr)); side=$((c > c0 ? c - c0 : c0 - c)); fi
            [ $ahead -gt 0 ] || continue
            if [ $side -lt $best_side ] || { [ $side = $best_side ] && [ $ahead -lt $best_ahead ]; }; then
                best_c=$c; best_r=$r; best_side=$side; best_ahead=$ahead
            fi
        done
    done
    echo "$best_c $best_r"
}

# The keys from the focus to a card, by a breadth-first search over the step rule.
route() { # FROM-C FROM-R TO-C TO-R -> key names
    local -a seen=() via=() how=()
    local queue=("$1 $2") head=0 node c r d next key
    seen[$1 * 6 + $2]=1
    while [ $head -lt ${#queue[@]} ]; do
        node=${queue[head]}; head=$((head + 1))
        read -r c r <<< "$node"
        if [ "$c" = "$3" ] && [ "$r" = "$4" ]; then
            local keys_out=""
            while [ "$c $r" != "$1 $2" ]; do
                keys_out="${how[c * 6 + r]} $keys_out"
                read -r c r <<< "${via[c * 6 + r]}"
            done
            echo "$keys_out"
            return 0
        fi
        for d in up down left right; do
            next=$(step "$c" "$r" $d)
            read -r nc nr <<< "$next"
            [ -z "${seen[nc * 6 + nr]:-}" ] || continue
            seen[nc * 6 + nr]=1
            via[nc * 6 + nr]="$c $r"
            case $d in up) key=Up ;; down) key=Down ;; left) key=Left ;; right) key=Right ;; esac
            how[nc * 6 + nr]=$key
            queue+=("$nc $nr")
        done
    done
    return 1
}

focus_c=0
focus_r=0
# The ring's bright inner band lies just left of the focused card.
ring_at() { [ "$(x_screen_pixel $(($(card_x "$1") - 1)) $(($(card_y "$2") + 55)))" = FFE600 ]; }

# How long, in seconds, the game may take to show what a key asked for, loaded and sanitized.
patience=60

# Where the focus ring shows now, as "COLUMN,ROW" for each card that has it.
rings_now() {
    local c r found=""
    for c in 0 1 2 3 4 5 6 7; do
        for r in 0 1 2 3 4 5; do ring_at "$c" "$r" && found="$found $c,$r"; done
    done
    echo "${found:- none}"
}

# Waits until the focus ring shows at a card; WHY says what moved it there.
wait_ring() { # COLUMN ROW WHY
    local until=$((SECONDS + patience))
    while [ $SECONDS -lt $until ]; do
        ring_at "$1" "$2" && return 0
        sleep 0.1
    done
    x_shot probe
    fail "the focus did not move to card $1,$2 $3 (the ring shows at:$(rings_now))"
}

# Walks the focus to a card, turns it with Enter and keeps its face in $face. The ring is checked
# before Enter, as it stays put until the next key; the face is watched without a break, as a
# second card may show for little more than a second before it turns back or fades.
face=""
turn() { # COLUMN ROW
    local path
    path=$(route "$focus_c" "$focus_r" "$1" "$2") || fail "no key route from $focus_c,$focus_r to $1,$2"
    # shellcheck disable=SC2086
    [ -z "$path" ] || keys $path
    wait_ring "$1" "$2" "by the keys $path from $focus_c,$focus_r"
    focus_c=$1
    focus_r=$2
    keys Return
    # shellcheck disable=SC2046
    face=$(x_await_change $(face_rect "$1" "$2") "$back" "$patience") ||
        { x_shot probe; fail "card $1,$2 did not turn under the focus"; }
}

# The game moves the focus off a vanished pair to the nearest card left: the least straight
# distance, then the nearer row, then the first in reading order.
nearest_left() {
    local c r dc dr d best=9999 best_rows=99 best_c=$focus_c best_r=$focus_r
    [ "${gone[focus_c * 6 + focus_r]}" = 1 ] || return 0
    for r in 0 1 2 3 4 5; do
        for c in 0 1 2 3 4 5 6 7; do
            [ "${gone[c * 6 + r]}" = 0 ] || continue
            dc=$((c - focus_c)); dr=$((r - focus_r)); d=$((dc * dc + dr * dr))
            [ $dr -lt 0 ] && dr=$((-dr))
            if [ $d -lt $best ] || { [ $d = $best ] && [ $dr -lt $best_rows ]; }; then
                best=$d; best_rows=$dr; best_c=$c; best_r=$r
            fi
        done
    done
    focus_c=$best_c
    focus_r=$best_r
}

first_left() {
    local i
    for i in $(seq 0 47); do
        [ "${gone[i]}" = 0 ] && [ -z "${known[i]}" ] && { echo "$i"; return 0; }
    done
    return 1
}
partner_of() { # INDEX FACE
    local i
    for i in $(seq 0 47); do
        [ "$i" != "$1" ] && [ "${gone[i]}" = 0 ] && [ "${known[i]}" = "$2" ] && { echo "$i"; return 0; }
    done
    return 1
}
wait_turned_back() {
    local until=$((SECONDS + patience))
    while [ $SECONDS -lt $until ]; do
        [ "$(screen_face "$1" "$2")" = "$back" ] && return 0
        sleep 0.1
    done
    x_shot probe
    fail "the wrong pair did not turn back"
}
wait_gone() {
    local until=$((SECONDS + patience)) f
    while [ $SECONDS -lt $until ]; do
        f=$(screen_face "$1" "$2")
        [ "$f" != "$back" ] && [ "$f" != "$3" ] && return 0
        sleep 0.1
    done
    x_shot probe
    fail "the pair at $1,$2 did not leave the board"
}

pairs=0
took_board_shot=0
while [ $pairs -lt 24 ]; do
    # A pair already seen goes first; otherwise an unknown card, then its partner when known.
    a=""; b=""
    for i in $(seq 0 47); do
        [ "${gone[i]}" = 0 ] && [ -n "${known[i]}" ] || continue
        if j=$(partner_of "$i" "${known[i]}"); then a=$i; b=$j; break; fi
    done
    [ -n "$a" ] || a=$(first_left) || fail "no card left to turn with $pairs pairs found"
    turn $((a / 6)) $((a % 6))
    face_a=$face
    known[a]=$face_a
    if [ $took_board_shot = 0 ] && [ -n "$shot_dir" ]; then
        x_shot board_focus
        keep_shots board_focus
        took_board_shot=1
    fi
    [ -n "$b" ] || b=$(partner_of "$a" "$face_a") || b=$(first_left) || fail "no second card"
    turn $((b / 6)) $((b % 6))
    face_b=$face
    known[b]=$face_b
    # A found pair starts fading at once (so its second face may be caught dimmed); a wrong
    # pair stays up for more than a second and then shows its backs.
    verdict=""
    until=$((SECONDS + patience))
    while [ $SECONDS -lt $until ]; do
        now=$(screen_face $((a / 6)) $((a % 6)))
        if [ "$now" = "$back" ]; then verdict=wrong; break; fi
        if [ "$now" != "$face_a" ]; then verdict=pair; break; fi
        sleep 0.1
    done
    [ -n "$verdict" ] || fail "the turn of $a and $b never ended"
    if [ "$verdict" = pair ]; then
        known[b]=$face_a
        pairs=$((pairs + 1))
        [ $pairs = 24 ] && break
        wait_gone $((a / 6)) $((a % 6)) "$face_a"
        gone[a]=1
        gone[b]=1
        nearest_left
        # The focus moves only once the pair has faded away; a key before would move it from
        # the fading card.
        wait_ring "$focus_c" "$focus_r" "after its pair left"
    else
        wait_turned_back $((b / 6)) $((b % 6))
    fi
done

# The well-done screen, then the menu by Enter.
sleep 2
x_shot well_done
keys Return
x_await "the menu after the well-done screen" x_dialog_at 960 800

# Credits: Down over CONTINUE (inactive) to SETTINGS, CREDITS; Enter; Enter on OK.
keys Down Down
x_shot menu_on_credits
keys Return
sleep 0.5
x_shot credits
keys Return
sleep 0.5
x_shot menu_back
[ "$(face_of menu_back 3 1)" != "$(face_of credits 3 1)" ] || fail "Enter on the credits' OK did not leave them"

# Settings: Down to SETTINGS, Enter; another language with Right; down to OK; Enter.
keys Down Return
sleep 0.5
x_shot settings_before
keys Right Down
sleep 0.5
x_shot settings_focus
keep_shots settings_focus
keys Down Down Down Return
x_await "the menu after OK" x_dialog_at 960 800

# Escape in the main menu asks first, starting on NO: Enter there keeps the game.
keys Escape
sleep 0.5
x_dialog_at 960 800 || fail "no quit question after Escape in the main menu"
kill -0 "$game_pid" 2> /dev/null || fail "Escape in the main menu ended the game without asking"
keys Return
sleep 0.5
kill -0 "$game_pid" 2> /dev/null || fail "NO in the quit question ended the game"

# QUIT: the question starts on NO; Left to YES, Enter quits.
keys Down Down Down Return
sleep 0.5
x_shot quit_question
keys Left Return
status=0
x_wait_game 60 "YES in the quit question did not end the game" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status"

prefs=$(tr -d '\r' < "$game/Quillora.prefs")
language=$(sed -n 's/^Language = //p' <<< "$prefs")
[ -n "$language" ] && [ "$language" != "en_GB" ] || fail "language not changed by keys: $prefs"
echo "PASSED: a whole board, the credits, the settings and the quit question by keys alone"
