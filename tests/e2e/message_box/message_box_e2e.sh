#!/usr/bin/env bash
# The fatal message box of the real game under a private Xvfb with no window manager. A
# damaged data pack ends the start with the asset error; the box must show the French and
# German texts as written ("’", umlauts) under LANG=C exactly as under a UTF-8 locale, wrap
# them to a box narrower than 650 pixels centred on the screen, take the keyboard focus by
# itself, end at Return or Escape with exit status 1, and leave the same text on stderr.
#
#   message_box_e2e.sh [SCREENSHOT_FOLDER]   keeps the box screenshots there
set -euo pipefail
dist=${QUILLORA_DIST_DIR:?}
languages=${QUILLORA_SOURCE_DIR:?}/content/languages
shots=${1:-}
export SDL_AUDIODRIVER=dummy

for f in Quillora QuilloraCursor.pack QuilloraLanguages.pack; do
    [ -e "$dist/$f" ] || { echo "SKIPPED: $dist/$f has not been built"; exit 77; }
done

# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
work=$(mktemp -d)
trap x_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -n "${root:-}" ] && [ -f "$root/err" ] && { echo "--- stderr:" >&2; cat "$root/err" >&2; }
    exit 1
}

x_start 1280x720x24 || fail "Xvfb did not start within 10 s"

prefs_bytes() {
    printf '\xEF\xBB\xBF\r\n; Quillora 1.0 Preferences\r\n[Settings]\r\nLanguage = %s\r\nMusic = 1\r\nGameScreen = 1\r\nScreenMode = 1280x720\r\n' "$1"
}

# The text of a key in the language file the pack was built from.
language_text() {
    tr -d '\r' <"$languages/$1.language" | sed -n "s/^$2=//p" | head -n 1
}

# One run: language, locale, answering key. Leaves the box screenshot in $root/box.png.
run_case() {
    local code=$1 locale=$2 key=$3
    root=$work/$code-$locale
    mkdir -p "$root/home"
    cp -r "$dist" "$root/game"
    rm -f "$root/game/Quillora.prefs"
    printf 'not a pack' >"$root/game/QuilloraData.pack"
    prefs_bytes "$code" >"$root/game/Quillora.prefs"
    (cd "$root/home" && HOME="$root/home" XDG_DATA_HOME="$root/home" LANG=$locale LC_ALL= \
        exec "$root/game/Quillora" >"$root/out" 2>"$root/err") &
    game_pid=$!
    local title="Quillora::$(language_text "$code" tErrorERROR)" id="" status=0
    id=$(x_wait_window 20 "^$title\$" "$game_pid") || status=$?
    [ "$status" != 2 ] || fail "$code/$locale: the game ended without a box"
    [ -n "$id" ] || fail "$code/$locale: no window titled \"$title\" within 20 s"
    sleep 0.3
    bounded 10 "a screenshot of the box" import -window "$id" "$root/box.png" ||
        fail "$code/$locale: no screenshot of the box"
    eval "$(bounded 5 "the box's geometry" xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -le 648 ] || fail "$code/$locale: box $WIDTH pixels wide"
    [ "$X" = $(((1280 - WIDTH) / 2)) ] || fail "$code/$locale: box at x $X, width $WIDTH"
    [ -n "$shots" ] && cp "$root/box.png" "$shots/message-box-$code-$locale.png"
    # Typed at the keyboard, not sent to the window: the box must have taken the focus.
    bounded 5 "key $key" xdotool key "$key" || fail "$code/$locale: xdotool key $key did not return"
    status=0
    x_wait_game 10 "$code/$locale: $key did not answer the box within 10 s" || status=$?
    [ "$status" = 1 ] || fail "$code/$locale: exit status $status"
    local expected="$title: $(language_text "$code" tErrorASSET)"
    grep -qxF "$expected" "$root/err" || fail "$code/$locale: stderr lacks \"$expected\""
}

for code in fr_FR de_DE; do
    key=Return
    [ "$code" = de_DE ] && key=Escape
    echo "== $code: under LANG=C and LANG=C.UTF-8, answered with $key"
    run_case "$code" C "$key"
    run_case "$code" C.UTF-8 "$key"
    differing=$(compare -metric AE "$work/$code-C/box.png" "$work/$code-C.UTF-8/box.png" null: 2>&1 || true)
    [ "$differing" = 0 ] || fail "$code: the box differs between LANG=C and C.UTF-8 in $differing pixels"
done
echo "PASS"
