#!/usr/bin/env bash
# End to end under X: install.sh puts Quillora into a temporary home, then the stamped
# uninstaller is driven with xdotool through its four pages and its question boxes. Afterwards
# the installation folder, both shortcuts and the key are gone and the neighbours are untouched.
# It runs its own Xvfb.
# A screenshot of every page and box is kept in build/test-artifacts/uninstaller/.
set -euo pipefail
source_dir=${QUILLORA_SOURCE_DIR:?}
binary_dir=${QUILLORA_BINARY_DIR:?}
close_request=${1:?usage: uninstall_e2e.sh CLOSE-REQUEST-PROGRAM}

work=$(mktemp -d)
app_pid=""
xvfb_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  chmod -R u+rwx "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server: other tests' windows can then neither cover these windows in the
# screenshots nor catch the clicks.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
display_number=""
read -r -t 30 display_number <"$work/display" || true
[ -n "$display_number" ] || { echo "uninstall_e2e: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display_number"
artifacts="$binary_dir/test-artifacts/uninstaller"
mkdir -p "$artifacts"
# The run's own account, kept beside the screenshots for a look after a failure.
exec > >(tee "$artifacts/e2e.log") 2>&1

export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
# Under the leak checker, the font libraries' own caches are not counted as the program's leaks.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$HOME/games" "$HOME/Desktop"
echo "a neighbour of the installation" >"$HOME/games/neighbour.txt"
echo "another shortcut" >"$HOME/Desktop/Other.desktop"
prefix="$HOME/games/Quillora"
menu="$HOME/.local/share/applications/duskwend game studio"
key="$HOME/.local/share/packwright/registry/HKEY_CURRENT_USER/Software/duskwend game studio/Quillora"
main_title='^Packwright - Quillora - duskwend game studio$'
box_title='^Packwright - Quillora$'

fail() {
  echo "uninstall_e2e: $*" >&2
  if [ -s "$work/stderr" ]; then sed 's/^/  uninstaller: /' "$work/stderr" >&2; fi
  exit 1
}

# bounded SECONDS WHAT COMMAND...: runs an X client for at most SECONDS, so a busy or stuck X
# server cannot hold the test until its overall limit; when it gives up it says what it awaited.
bounded() {
  local seconds=$1 what=$2 status=0
  shift 2
  timeout "$seconds" "$@" || status=$?
  [ "$status" != 124 ] || echo "uninstall_e2e: gave up after ${seconds} s waiting for: $what" >&2
  return "$status"
}

# wait_for_window TITLE-REGEX: prints the id of the window once it is shown. The first start in
# a fresh home may build the font cache, which takes long on a busy machine: 60 s at most.
wait_for_window() {
  local id
  for _ in $(seq 600); do
    id=$(bounded 5 "the list of windows titled $1" xdotool search --onlyvisible --name "$1" \
      2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  fail "no window titled $1"
}

# wait_gone TITLE-REGEX: waits until no window of that title is shown.
wait_gone() {
  for _ in $(seq 300); do
    local status=0
    bounded 5 "the list of windows titled $1" xdotool search --onlyvisible --name "$1" \
      >/dev/null 2>&1 || status=$?
    [ "$status" = 124 ] || [ "$status" = 0 ] || return 0
    sleep 0.1
  done
  fail "window $1 did not close"
}

# shot NAME WINDOW: the area of the main window, with any box over it, as NAME.png.
shot() {
  sleep 0.3
  local x y w h
  eval "$(bounded 5 "the geometry of window $2" xdotool getwindowgeometry --shell "$2" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
  bounded 20 "a screenshot of the X server" import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$artifacts/$1.png"
}

# press KEY WINDOW: a key sent to a box. The box closes on the key press, so the release that
# follows may find no window; what the key did is checked afterwards instead.
press() { bounded 5 "key $1 in window $2" xdotool key --window "$2" "$1" 2>/dev/null || true; }

# click WINDOW X Y: a left click at window coordinates.
click() { bounded 5 "a click at $2, $3 in window $1" xdotool mousemove --window "$1" "$2" "$3" click 1; }

start_uninstaller() {
  "$prefix/uninstaller" 2>"$work/stderr" &
  app_pid=$!
}

# finish STATUS: waits (60 s at most) for the uninstaller to end and checks its exit status.
finish() {
  local status=0
  for _ in $(seq 600); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the uninstaller did not end"
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = "$1" ] || fail "the uninstaller ended with status $status, expected $1"
}

# click_until_ended WINDOW X Y: clicks until the uninstaller has ended; the page that makes the
# button work may still be on its way from the worker when the first click comes.
click_until_ended() {
  for _ in $(seq 30); do
    click "$1" "$2" "$3" 2>/dev/null || true
    for _ in $(seq 10); do
      kill -0 "$app_pid" 2>/dev/null || return 0
      sleep 0.1
    done
  done
}

echo "-- install ($(date -u +%T))"
bash "$source_dir/install.sh" --no-build --build-dir "$binary_dir" --prefix "$prefix"
for f in "$prefix/uninstaller" "$prefix/Uninstall.cfg" "$menu/Quillora.desktop" \
         "$HOME/Desktop/Quillora.desktop" "$key/InstallLocation"; do
  [ -e "$f" ] || fail "install.sh did not make $f"
done
[ "$(sed -n 4p "$prefix/Uninstall.cfg" | tr -d '\r')" = "$prefix/" ] || fail "Uninstall.cfg line 4 is wrong"
if [ -f "$binary_dir/dist/quillora-icon.png" ]; then
  grep -qx "Icon=$prefix/quillora-icon.png" "$HOME/Desktop/Quillora.desktop" || fail "the shortcut has no icon"
else
  ! grep -q "^Icon=" "$HOME/Desktop/Quillora.desktop" || fail "the shortcut names an icon that was not installed"
fi

echo "-- the bare uninstaller has no data ($(date -u +%T))"
"$binary_dir/dist/uninstaller" 2>"$work/bare.err" &
app_pid=$!
box=$(wait_for_window '^Packwright$')
shot 0-no-data "$box"
press Return "$box"
finish 1
grep -q "No datafile present!" "$work/bare.err" || fail "the no-data message did not reach stderr"

echo "-- without Uninstall.cfg the texts 19 and 20 are shown and nothing is removed ($(date -u +%T))"
mv "$prefix/Uninstall.cfg" "$work/Uninstall.cfg"
start_uninstaller
box=$(wait_for_window "$box_title")
shot 0-no-configuration "$box"
press Return "$box"
finish 1
grep -q "The file Uninstall.cfg was not found beside the uninstaller." "$work/stderr" ||
  fail "the missing-configuration message did not reach stderr"
grep -q "The uninstallation cannot continue." "$work/stderr" || fail "its second line is missing"

echo "-- an installation folder naming the home folder is refused before anything is removed ($(date -u +%T))"
sed "4s#.*#$HOME/\r#" "$work/Uninstall.cfg" >"$prefix/Uninstall.cfg"
start_uninstaller
box=$(wait_for_window '^Packwright - Quillora$')
press Return "$box"
finish 1
grep -q "cannot be removed safely" "$work/stderr" || fail "the refusal did not reach stderr"
cp "$work/Uninstall.cfg" "$prefix/Uninstall.cfg"
[ -e "$HOME/games/neighbour.txt" ] && [ -e "$HOME/Desktop/Quillora.desktop" ] && [ -e "$key" ] ||
  fail "a refused run removed something"

echo "-- closing on the welcome page asks first; no keeps it open, yes ends it ($(date -u +%T))"
start_uninstaller
win=$(wait_for_window "$main_title")
shot 1-welcome "$win"
"$close_request" "$win"
box=$(wait_for_window "$box_title")
shot 1-welcome-question "$win"
# The window does not react while the box is open: a click on its forward button is lost.
click "$win" 355 342
press Escape "$box"
wait_gone "$box_title"
kill -0 "$app_pid" || fail "answering no ended the uninstaller"
# Still the welcome page: its heading area is as before (the confirmation page would show a
# small heading at the left there). The buttons are left out of the comparison because the
# keyboard-focus frame may move. The window may need a moment to draw itself again.
heading_area() { convert "$1" -crop 490x110+5+5 +repage "$2"; }
heading_area "$artifacts/1-welcome.png" "$work/welcome-heading.png"
for _ in $(seq 5); do
  shot welcome-again "$win"
  heading_area "$artifacts/welcome-again.png" "$work/again-heading.png"
  differing=$(compare -metric AE -fuzz 10% "$work/welcome-heading.png" "$work/again-heading.png" null: 2>&1 || true)
  [ "$differing" = 0 ] && break
done
[ "$differing" = 0 ] || fail "the window changed while the question was open ($differing pixels)"
rm -f "$artifacts/welcome-again.png"
click "$win" 455 342
box=$(wait_for_window "$box_title")
press Return "$box"
finish 0
[ -d "$prefix" ] || fail "quitting on the welcome page removed something"

echo "-- the four pages, with a stop question during the removal answered no ($(date -u +%T))"
start_uninstaller
win=$(wait_for_window "$main_title")
click "$win" 355 342
shot 2-confirmation "$win"
# The click on Uninstall and the close request arrive in one batch: the close request is handled
# while the removal page is up (the removal lasts at least three 10 ms pauses), and the question
# holds the worker until it is answered.
"$close_request" "$win" 355 342
box=$(wait_for_window "$box_title")
shot 3-removal-stop-question "$win"
[ -e "$HOME/Desktop/Quillora.desktop" ] || fail "the desktop step ran while the question was open"
press Escape "$box"
wait_gone "$box_title"
for _ in $(seq 300); do [ -e "$key" ] || break; sleep 0.1; done
shot 4-final "$win"
click_until_ended "$win" 455 342
finish 0

echo "-- everything the installation made is gone, nothing else ($(date -u +%T))"
[ ! -e "$prefix" ] || fail "the installation folder is still there"
[ ! -e "$menu" ] || fail "the program-menu group is still there"
[ ! -e "$HOME/Desktop/Quillora.desktop" ] || fail "the desktop shortcut is still there"
[ ! -e "$key" ] || fail "the key is still there"
[ -d "$HOME/.local/share/packwright/registry/HKEY_CURRENT_USER/Software/duskwend game studio" ] ||
  fail "the parent key was removed"
[ "$(cat "$HOME/games/neighbour.txt")" = "a neighbour of the installation" ] || fail "the neighbour file changed"
[ -e "$HOME/Desktop/Other.desktop" ] || fail "another desktop shortcut was removed"
echo "uninstall_e2e: passed"
