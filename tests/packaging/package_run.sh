#!/usr/bin/env bash
# Unpacks the Debian package made by make_package.sh with dpkg-deb -x into a temporary folder
# and plays its game from there under a private Xvfb, started through the launcher link: to
# the menu with Escape, a screenshot, and out with Escape. With no preferences file beside the
# program, the preferences, the log and the screenshot must all go to the per-user folder, and
# the unpacked package must be left exactly as it was.
# Usage: package_run.sh PACKAGE_DIR
set -euo pipefail
dir=${1:?usage: package_run.sh PACKAGE_DIR}
debs=("$dir"/quillora_*_amd64.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no package in $dir"; exit 1; }
for needed in Xvfb xdotool xprop dpkg-deb; do
    command -v "$needed" >/dev/null || { echo "FAIL: missing tool: $needed"; exit 1; }
done
export SDL_AUDIODRIVER=dummy LANG=C LC_ALL= LC_MESSAGES=

# shellcheck source-path=SCRIPTDIR source=../e2e/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh"
work=$(mktemp -d)
cleanup() {
    x_session_end
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/err" ] && { echo "--- the game's error output:"; tail -n 20 "$work/err"; }
    exit 1
}

root=$work/root
dpkg-deb -x "$deb" "$root"
# The program folder is not writable, as under /usr (root writes anyway: the listing below
# catches any file the game would leave there).
chmod -R a-w "$root/usr"
(cd "$root" && find . -printf '%p %s %m\n' | sort) >"$work/before"
mkdir -p "$work/home" "$work/data"
user="$work/data/duskwend game studio/Quillora"

x_start 1920x1080x24 || fail "Xvfb did not start within 10 s"

# Started through the launcher link from an unrelated working folder.
(cd "$work/home" && HOME="$work/home" XDG_DATA_HOME="$work/data" \
    exec "$root/usr/games/quillora" /LOG >"$work/out" 2>"$work/err") &
game_pid=$!

status=0
window=$(x_wait_window 30 '^Quillora 1\.0' "$game_pid") || status=$?
[ "$status" != 2 ] || fail "the game ended before its window showed"
[ -n "$window" ] || fail "no game window within 30 s"
sleep 0.5
# The desktop entry's StartupWMClass lets docks and task bars match the window to the entry.
wm_class=$(grep -o '^StartupWMClass=.*' "$root/usr/share/applications/com.duskwend.quillora.desktop")
bounded 5 "the window's class" xprop -id "$window" WM_CLASS | grep -qF "\"${wm_class#StartupWMClass=}\"" ||
    fail "the window's class ($(bounded 5 "the window's class" xprop -id "$window" WM_CLASS)) is not the desktop entry's $wm_class"

# Escape leads from the splash to the title and on to the main menu.
x_tap Escape
x_tap Escape
x_tap s
for _ in $(seq 1 100); do
    compgen -G "$user/Quillora *.png" >/dev/null && break
    sleep 0.05
done
shots=("$user"/Quillora\ *.png)
[ -e "${shots[0]}" ] || fail "no screenshot in the per-user folder within 5 s"
# The screenshot is written while the game runs on: wait until its size settles.
size=-1
for _ in $(seq 1 50); do
    [ "$size" = "$(stat -c %s "${shots[0]}")" ] && break
    size=$(stat -c %s "${shots[0]}")
    sleep 0.2
done
# QUILLORA_SHOT_DIR keeps the screenshot for a look.
if [ -n "${QUILLORA_SHOT_DIR:-}" ]; then cp "${shots[0]}" "$QUILLORA_SHOT_DIR/package-menu.png"; fi

# Escape in the main menu quits.
x_tap Escape
status=0
x_wait_game 10 "the game did not end within 10 s of Escape in the menu" || status=$?
[ "$status" = 0 ] || fail "the game ended with exit status $status"

[ -f "$user/Quillora.prefs" ] || fail "no preferences file in the per-user folder"
logs=("$user"/Log\ *.log)
[ -f "${logs[0]}" ] || fail "no log in the per-user folder"
T=$'\t\t'
grep -qxF "GameDir:$T$root/usr/lib/games/quillora/" <(tr -d '\r' <"${logs[0]}") ||
    fail "the log names another program folder: $(grep -a GameDir "${logs[0]}")"
grep -qxF "SaveTo:$T$user/" <(tr -d '\r' <"${logs[0]}") ||
    fail "the log names another save folder: $(grep -a SaveTo "${logs[0]}")"
grep -qxF "Load asset (dgs.png):${T}OK" <(tr -d '\r' <"${logs[0]}") ||
    fail "the pictures did not all load"
(cd "$root" && find . -printf '%p %s %m\n' | sort) >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the game changed the unpacked package"
echo "the packaged game ran from $root and kept its files in the per-user folder"
