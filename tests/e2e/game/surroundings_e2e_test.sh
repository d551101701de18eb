#!/usr/bin/env bash
# The real game started in damaged surroundings, each case under a private Xvfb where it needs
# one: no sound device (it plays silently and M still switches the music setting), no display
# (the message names the cause), no usable font (the message names fonts-lato), a display setting
# that cannot be opened (the message names the preferences file's full path), a save that cannot
# be made (one line naming the file and the reason), and a damaged language file in the folder
# form of the language pack (the missing texts are British English, so QUIT still works).
set -euo pipefail
dist=${QUILLORA_DIST_DIR:?}
export LANG=C LC_ALL='' LC_MESSAGES=''

# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
# shellcheck source-path=SCRIPTDIR source=../game_run.sh
source "$(dirname "${BASH_SOURCE[0]}")/../game_run.sh"
work=$(mktemp -d)
trap x_cleanup EXIT

require_built_game "$dist"
for needed in Xvfb xdotool import convert unzip; do
    command -v "$needed" >/dev/null || { echo "missing tool: $needed"; exit 1; }
done

new_case() {
    root=$work/$1
    user=$root/data/duskwend\ game\ studio/Quillora
    mkdir -p "$root/home" "$user"
    cp -r "$dist" "$root/game"
    rm -f "$root/game/Quillora.prefs" "$root"/game/Log\ *.log "$root"/game/Quillora\ *.png
}

# Waits for the game's window, skips the intro and waits for the main menu.
reach_menu() {
    window=""
    x_await "the game window" x_find_game
    bounded 5 "the focus on the game window" xdotool windowfocus --sync "$window" 2>/dev/null ||
        true
    x_press space
    x_await "the main menu" x_dialog_at 960 800
}

# Waits for the message box of the game, answers it with Return and waits for the game's end;
# prints its exit status.
answer_box() {
    local box="" status=0
    box=$(x_wait_window 30 '^Quillora::' "$game_pid") || fail "no message box"
    bounded 5 "the focus on the box" xdotool windowfocus --sync "$box" 2>/dev/null || true
    bounded 5 "Return on the box" xdotool key Return
    x_wait_game 30 "the game did not end after its box was answered" || status=$?
    echo "$status"
}

x_start 1920x1080x24 || fail "Xvfb did not start"

echo "== no sound device: the game plays silently, M still switches the music setting"
new_case no_sound
prefs_bytes en_GB 1 1 1280x720 >"$user/Quillora.prefs"
run_game SDL_AUDIODRIVER=no-such-driver -- /LOG
reach_menu
x_click 640 230 # START
x_await "the board" x_no_dialog_at 960 800
x_await "the board to settle" board_steady
x_click 220 60 # the first card
x_await "the first card face up" card_turned
x_tap m
x_click 220 60 3 # the right button opens the menu
x_await "the main menu" x_dialog_at 960 800
x_tap Escape
status=0
x_wait_game 30 "the game did not end at Escape in the menu" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
[ "$(grep -c 'no sound device could be opened' "$root/err")" = 1 ] ||
    fail "standard error does not say once that there is no sound"
logs=("$user"/Log\ *.log)
grep -aq $'^InitSound:\t\tFAILED\r$' "${logs[0]}" || fail "the log does not name the failed sound"
cmp -s "$user/Quillora.prefs" <(prefs_bytes en_GB 0 1 1280x720) ||
    fail "M did not switch the music setting: $(tr -d '\r' <"$user/Quillora.prefs")"

echo "== no display: the message names the cause"
new_case no_display
no_server=:$((7000 + RANDOM % 900))
while [ -e "/tmp/.X11-unix/X${no_server#:}" ]; do no_server=:$((${no_server#:} + 1)); done
for display in "" "$no_server"; do
    status=0
    (cd "$root/home" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" \
        HOME="$root/home" XDG_DATA_HOME="$root/data" timeout 60 "$root/game/Quillora" \
        >"$root/out" 2>"$root/err") || status=$?
    [ "$status" != 124 ] || fail "the game without a display still ran after 60 s"
    [ "$status" != 0 ] || fail "the game without a display ended with status 0"
    grep -q 'found no display to show its window on' "$root/err" ||
        fail "the message does not say that no display was found"
    if [ -z "$display" ]; then
        grep -qF '(DISPLAY is not set)' "$root/err" || fail "the message does not say DISPLAY is unset"
    else
        grep -qF "(DISPLAY=$display)" "$root/err" || fail "the message does not name $display"
    fi
done

echo "== no usable font: the message names fonts-lato, in the game's own box"
new_case no_font
prefs_bytes en_GB 0 1 1280x720 >"$user/Quillora.prefs"
cat >"$root/fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>FONT_CACHE</cachedir></fontconfig>
EOF
sed -i "s|FONT_CACHE|$root/fontcache|" "$root/fonts.conf"
run_game FONTCONFIG_FILE="$root/fonts.conf" SDL_AUDIODRIVER=dummy --
status=$(answer_box)
[ "$status" != 0 ] || fail "the game without a font ended with status 0"
grep -q '^Quillora::Error: .*sudo apt install fonts-lato' "$root/err" ||
    fail "the message on standard error does not name fonts-lato"
cmp -s "$user/Quillora.prefs" <(prefs_bytes en_GB 0 1 1280x720) || fail "the preferences changed"

echo "== a display setting that cannot be opened: the message names the preferences file"
new_case bad_screen
prefs_bytes en_GB 0 7 0x0 >"$user/Quillora.prefs"
run_game SDL_AUDIODRIVER=dummy --
status=$(answer_box)
[ "$status" != 0 ] || fail "the failed display ended with status 0"
grep -qF "$user/Quillora.prefs" "$root/err" || fail "the message does not name the full path"
cmp -s "$user/Quillora.prefs" <(prefs_bytes en_GB 0 7 0x0) || fail "the preferences changed"

echo "== a save that cannot be made: one line naming the file and the reason"
new_case no_save
ln -s "$root/missing/Quillora.prefs" "$user/Quillora.prefs"
run_game SDL_AUDIODRIVER=dummy -- /LOG
reach_menu
x_tap Escape
status=0
x_wait_game 30 "the game did not end at Escape in the menu" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
said="could not save the settings to $user/Quillora.prefs: No such file or directory"
[ "$(grep -cF "$said" "$root/err")" = 1 ] || fail "standard error does not say once: $said"
logs=("$user"/Log\ *.log)
grep -aqF "$said" "${logs[0]}" || fail "the log does not say why the settings were not saved"
[ -L "$user/Quillora.prefs" ] || fail "the link was replaced"
[ ! -e "$root/missing" ] || fail "the save made the folder the link points into"

echo "== damaged language files in the folder form: the missing texts are British English"
for damage in truncated garbage; do
    new_case "language_$damage"
    rm "$root/game/QuilloraLanguages.pack"
    mkdir "$root/game/QuilloraLanguages.pack"
    unzip -q "$dist/QuilloraLanguages.pack" -d "$root/game/QuilloraLanguages.pack"
    file=$root/game/QuilloraLanguages.pack/de_DE.language
    if [ "$damage" = truncated ]; then
        # Cut off in the middle of the menu texts, before QUIT, YES and NO.
        head -n "$(grep -n '^tMenuCREDITS=' "$file" | cut -d: -f1)" "$file" >"$root/cut"
        printf 'tMenuQ' >>"$root/cut"
        mv "$root/cut" "$file"
    else
        head -c 3000 /dev/urandom | tr -d '\n\r[;=' >"$file"
    fi
    prefs_bytes de_DE 0 1 1280x720 >"$user/Quillora.prefs"
    run_game SDL_AUDIODRIVER=dummy -- /LOG
    reach_menu
    x_click 640 560 # QUIT, in British English
    x_await "the quit question" x_dialog_at 960 800
    sleep 0.5
    x_click 410 360 # YES
    status=0
    x_wait_game 30 "the game did not end at YES of the quit question ($damage)" || status=$?
    [ "$status" = 0 ] || fail "exit status $status ($damage)"
    logs=("$user"/Log\ *.log)
    grep -aqE $'^Texts missing:\t\t[0-9]+ in '"$root/game/QuilloraLanguages.pack/de_DE.language" \
        "${logs[0]}" || fail "the log does not name the damaged file ($damage)"
done
echo "surroundings end-to-end: OK"
