#!/usr/bin/env bash
# End to end under X: install.sh puts Quillora into a temporary home, then the stamped
# uninstaller is driven with xdotool through its four pages and its question boxes. Afterwards
# the installation folder, both shortcuts and the key are gone and the neighbours are untouched.
# A second installation holding an immutable file (chattr +i; where that is refused, a folder of
# mode 000 for a normal user) shows the run that cannot remove everything: the extra line on the
# final page, the list on standard error and exit status 1. A second installation beside the
# first survives the first's removal, and a folder moved away while the stop question is open is
# left where it now lies. It runs its own Xvfb with fluxbox, a
# window manager that follows the Motif hints the uninstaller sets (no minimize, no maximize) and
# publishes the actions it then allows; openbox ignores those two hints.
# A screenshot of every page and box is kept in build/test-artifacts/uninstaller/.
set -euo pipefail
source_dir=${QUILLORA_SOURCE_DIR:?}
binary_dir=${QUILLORA_BINARY_DIR:?}
close_request=${1:?usage: uninstall_e2e.sh CLOSE-REQUEST-PROGRAM}

# shellcheck source-path=SCRIPTDIR source=../x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../x_session.sh"
x_tag=uninstall_e2e
work=$(mktemp -d)
app_pid=""
wm_pid=""
immutable=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$immutable" ]; then chattr -i "$immutable" 2>/dev/null || true; fi
  chmod -R u+rwx "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server: other tests' windows can then neither cover these windows in the
# screenshots nor catch the clicks.
x_start 1024x768x24 30 || { echo "uninstall_e2e: Xvfb did not start" >&2; exit 1; }
# fluxbox keeps its own settings under a home of its own. Given them ready-made, it does not
# rewrite them and reload itself while the first windows come up, and shows no toolbar.
mkdir -p "$work/wm-home/.fluxbox"
printf 'session.configVersion: 13\nsession.screen0.toolbar.visible: false\n' >"$work/wm-home/.fluxbox/init"
touch "$work/wm-home/.fluxbox/apps" "$work/wm-home/.fluxbox/keys"
HOME="$work/wm-home" fluxbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
  { echo "uninstall_e2e: fluxbox did not start within 10 s" >&2; exit 1; }
artifacts="$binary_dir/test-artifacts/uninstaller"
mkdir -p "$artifacts"
# The run's own account, kept beside the screenshots for a look after a failure.
exec > >(tee "$artifacts/e2e.log") 2>&1

export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
# Under the leak checker, the font libraries' own caches are not counted as the program's leaks.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The desktop folder comes from user-dirs.dirs, written as xdg-user-dirs-update and people write
# it: with a comment after the value.
desk="$HOME/Schreibtisch"
mkdir -p "$HOME/games" "$desk" "$HOME/.config"
# shellcheck disable=SC2016 # $HOME stands in the file as it is, for its readers to expand
printf '# written by hand\n\nXDG_DESKTOP_DIR="$HOME/Schreibtisch" # desktop\n' >"$HOME/.config/user-dirs.dirs"
echo "a neighbour of the installation" >"$HOME/games/neighbour.txt"
echo "another shortcut" >"$desk/Other.desktop"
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

# wait_for_window TITLE-REGEX: prints the id of the window once it is shown. The first start in
# a fresh home may build the font cache, which takes long on a busy machine: 60 s at most.
wait_for_window() { x_wait_window 60 "$1" || fail "no window titled $1"; }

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

# shot NAME WINDOW: the area of the main window, with any box over it, as NAME.png. xwininfo
# gives the client area's place on the screen, inside the window manager's frame.
shot() {
  sleep 0.3
  local geometry
  geometry=$(x_window_geometry "$2")
  bounded 20 "a screenshot of the X server" import -window root -crop "$geometry" +repage "$artifacts/$1.png"
}

# only_move_and_close WINDOW: the window manager offers neither minimize nor maximize for it.
only_move_and_close() {
  local actions
  for _ in $(seq 50); do
    actions=$(bounded 5 "the allowed actions of window $1" xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
    case "$actions" in *_NET_WM_ACTION_CLOSE*) break ;; esac
    sleep 0.1
  done
  case "$actions" in *_NET_WM_ACTION_CLOSE*) ;; *) fail "no allowed actions on window $1: $actions" ;; esac
  case "$actions" in *MINIMIZE* | *MAXIMIZE*) fail "window $1 can be minimized or maximized: $actions" ;; esac
}

# size_of WINDOW: prints WIDTHxHEIGHT of the window's client area.
size_of() {
  local geometry
  geometry=$(x_window_geometry "$1")
  echo "${geometry%%+*}"
}

# press KEY WINDOW: a key typed into a box: the box is given the focus and the key goes through
# the X server's keyboard (XTEST), as a user's would. Keys sent to the window directly as
# synthetic events can reach the box of the next run under the window manager.
press() {
  bounded 5 "window $2 to take the focus" xdotool windowactivate --sync "$2" 2>/dev/null ||
    bounded 5 "window $2 to take the focus" xdotool windowfocus --sync "$2" 2>/dev/null || true
  bounded 5 "key $1" xdotool key "$1" 2>/dev/null || true
}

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
  # The X server drops the windows of an ended program a moment later; the next search must not
  # find one of them.
  wait_gone '^Packwright'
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

# stop_question_at_start KEY: starts the uninstaller and confirms; the stop question, asked at
# once, holds the removal until KEY answers it (Return yes, Escape no). Sets win.
stop_question_at_start() {
  start_uninstaller
  win=$(wait_for_window "$main_title")
  click "$win" 355 342
  "$close_request" "$win" 355 342
  box=$(wait_for_window "$box_title")
  press "$1" "$box"
  wait_gone "$box_title"
}

# remove_until_gone PATH: takes the uninstaller started last through the welcome and the
# confirmation pages and waits (30 s at most) until PATH is gone. Sets win.
remove_until_gone() {
  win=$(wait_for_window "$main_title")
  click "$win" 355 342
  sleep 0.3
  click "$win" 355 342
  for _ in $(seq 300); do [ -e "$1" ] || break; sleep 0.1; done
}

echo "-- install ($(date -u +%T))"
bash "$source_dir/install.sh" --no-build --build-dir "$binary_dir" --prefix "$prefix"
for f in "$prefix/uninstaller" "$prefix/Uninstall.cfg" "$menu/Quillora.desktop" \
         "$desk/Quillora.desktop" "$key/InstallLocation"; do
  [ -e "$f" ] || fail "install.sh did not make $f"
done
[ "$(sed -n 4p "$prefix/Uninstall.cfg" | tr -d '\r')" = "$prefix/" ] || fail "Uninstall.cfg line 4 is wrong"
if [ -f "$binary_dir/dist/quillora-icon.png" ]; then
  grep -qx "Icon=$prefix/quillora-icon.png" "$desk/Quillora.desktop" || fail "the shortcut has no icon"
else
  ! grep -q "^Icon=" "$desk/Quillora.desktop" || fail "the shortcut names an icon that was not installed"
fi
# Both game shortcuts offer the keyboard and speech starts, and every entry is valid.
for f in "$menu/Quillora.desktop" "$desk/Quillora.desktop"; do
  grep -qx "Exec=\"$prefix/Quillora\" /KEYS" "$f" || fail "$f has no keyboard action"
  grep -qx "Exec=\"$prefix/Quillora\" /SPEAK" "$f" || fail "$f has no speech action"
done
if command -v desktop-file-validate >/dev/null; then
  for f in "$menu"/*.desktop "$desk/Quillora.desktop"; do
    desktop-file-validate "$f" || fail "desktop-file-validate rejects $f"
  done
fi

echo "-- the bare uninstaller has no data ($(date -u +%T))"
"$binary_dir/dist/uninstaller" 2>"$work/bare.err" &
app_pid=$!
box=$(wait_for_window '^Packwright$')
shot 0-no-data "$box"
only_move_and_close "$box"
[ "$(size_of "$box")" = 420x120 ] || fail "a short message changed the box's size to $(size_of "$box")"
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
shot 0-refused "$box"
# The long message wraps, and the box grows to hold it.
box_size=$(size_of "$box")
[ "${box_size%x*}" = 420 ] && [ "${box_size#*x}" -gt 120 ] || fail "the refusal box is $box_size, not taller than 420x120"
press Return "$box"
finish 1
grep -q "cannot be removed: it is the home folder or a folder above it." "$work/stderr" || fail "the refusal did not reach stderr"
cp "$work/Uninstall.cfg" "$prefix/Uninstall.cfg"
[ -e "$HOME/games/neighbour.txt" ] && [ -e "$desk/Quillora.desktop" ] && [ -e "$key" ] ||
  fail "a refused run removed something"

echo "-- an installation folder naming the folder above the installation is refused ($(date -u +%T))"
sed "4s#.*#$HOME/games/\r#" "$work/Uninstall.cfg" >"$prefix/Uninstall.cfg"
start_uninstaller
box=$(wait_for_window '^Packwright - Quillora$')
press Return "$box"
finish 1
grep -q "cannot be removed: it does not hold this uninstaller directly." "$work/stderr" ||
  fail "the refusal of the parent folder did not reach stderr"
cp "$work/Uninstall.cfg" "$prefix/Uninstall.cfg"
[ -e "$HOME/games/neighbour.txt" ] && [ -e "$prefix/uninstaller" ] && [ -e "$desk/Quillora.desktop" ] &&
  [ -e "$key" ] || fail "a refused run removed something"

echo "-- HOME spelled with \"..\" is no way around the table ($(date -u +%T))"
sed "4s#.*#$HOME/\r#" "$work/Uninstall.cfg" >"$prefix/Uninstall.cfg"
HOME="$work/bin/../home" "$prefix/uninstaller" 2>"$work/stderr" &
app_pid=$!
box=$(wait_for_window '^Packwright - Quillora$')
shot 0-refused-dotted-home "$box"
press Return "$box"
finish 1
grep -q "cannot be removed: it is the home folder or a folder above it." "$work/stderr" ||
  fail "the refusal with a dotted HOME did not reach stderr"
[ -e "$HOME/games/neighbour.txt" ] && [ -e "$desk/Quillora.desktop" ] || fail "a refused run removed something"

# in_namespace SETUP FOLDER KEY: runs the uninstaller, with FOLDER as its installation folder, in a
# private mount namespace after the shell commands SETUP; KEY is a file there that must survive.
# The uninstaller's status is the namespace's; "kept" in $work/kept tells that KEY survived.
in_namespace() {
  sed "4s#.*#$2\r#" "$work/Uninstall.cfg" >"$prefix/Uninstall.cfg"
  rm -f "$work/kept"
  # shellcheck disable=SC2016 # expanded by the shell inside the namespace
  unshare -m bash -c 'set -e; mount --make-rprivate /; eval "$1"; status=0
    "$2" 2>"$3" || status=$?; if [ -f "$4" ]; then echo kept >"$5"; fi; exit "$status"' \
    in-namespace "$1" "$prefix/uninstaller" "$work/stderr" "$3" "$work/kept" &
  app_pid=$!
}
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  echo "-- HOME unset: the account's own key folder (a stand-in over /root) is refused ($(date -u +%T))"
  in_namespace 'mount -t tmpfs stand-in /root; mkdir -m 700 /root/.ssh; echo key >/root/.ssh/id_test
    unset HOME' /root/.ssh/ /root/.ssh/id_test
  box=$(wait_for_window '^Packwright - Quillora$')
  shot 0-refused-unset-home "$box"
  press Return "$box"
  finish 1
  [ -f "$work/kept" ] || fail "the account's key went with HOME unset"
  grep -q "cannot be removed: it is a hidden folder of the home folder or lies in one." "$work/stderr" ||
    fail "the refusal with HOME unset did not reach stderr"

  echo "-- the key folder under a second name (a bind mount in the home) is refused ($(date -u +%T))"
  mkdir -p "$HOME/.ssh" "$HOME/games/keys"
  echo key >"$HOME/.ssh/id_test"
  in_namespace "mount --bind '$HOME/.ssh' '$HOME/games/keys'" "$HOME/games/keys/" "$HOME/.ssh/id_test"
  box=$(wait_for_window '^Packwright - Quillora$')
  shot 0-refused-bind-mount "$box"
  press Return "$box"
  finish 1
  [ -f "$work/kept" ] && [ "$(cat "$HOME/.ssh/id_test")" = key ] || fail "the key went through a bind mount"
  grep -q "cannot be removed: it is where a file system or a bind mount is mounted." "$work/stderr" ||
    fail "the bind-mount refusal did not reach stderr"
  rmdir "$HOME/games/keys"
else
  echo "uninstall_e2e: skipped the mount-namespace cases: they need root and unshare -m"
fi
cp "$work/Uninstall.cfg" "$prefix/Uninstall.cfg"

echo "-- closing on the welcome page asks first; no keeps it open, yes ends it ($(date -u +%T))"
start_uninstaller
win=$(wait_for_window "$main_title")
shot 1-welcome "$win"
only_move_and_close "$win"
"$close_request" "$win"
box=$(wait_for_window "$box_title")
shot 1-welcome-question "$win"
only_move_and_close "$box"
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
[ -e "$desk/Quillora.desktop" ] || fail "the desktop step ran while the question was open"
press Escape "$box"
wait_gone "$box_title"
for _ in $(seq 300); do [ -e "$key" ] || break; sleep 0.1; done
shot 4-final "$win"
click_until_ended "$win" 455 342
finish 0

echo "-- everything the installation made is gone, nothing else ($(date -u +%T))"
[ ! -e "$prefix" ] || fail "the installation folder is still there"
[ ! -e "$menu" ] || fail "the program-menu group is still there"
[ ! -e "$desk/Quillora.desktop" ] || fail "the desktop shortcut is still there"
[ ! -e "$key" ] || fail "the key is still there"
[ -d "$HOME/.local/share/packwright/registry/HKEY_CURRENT_USER/Software/duskwend game studio" ] ||
  fail "the parent key was removed"
[ "$(cat "$HOME/games/neighbour.txt")" = "a neighbour of the installation" ] || fail "the neighbour file changed"
[ -e "$desk/Other.desktop" ] || fail "another desktop shortcut was removed"

echo "-- a removal that cannot remove everything says so ($(date -u +%T))"
bash "$source_dir/install.sh" --no-build --build-dir "$binary_dir" --prefix "$prefix" >/dev/null
echo "kept" >"$prefix/stuck.txt"
if chattr +i "$prefix/stuck.txt" 2>/dev/null; then
  immutable="$prefix/stuck.txt"
  stuck="$prefix/stuck.txt"
  reason="Operation not permitted"
elif [ "$(id -u)" != 0 ]; then
  mkdir "$prefix/locked"
  chmod 000 "$prefix/locked"
  stuck="$prefix/locked"
  reason="Permission denied"
else
  stuck=""
  echo "uninstall_e2e: skipped the partial removal: chattr +i is refused and root enters any folder"
fi
if [ -n "$stuck" ]; then
  start_uninstaller
  remove_until_gone "$key"
  [ ! -e "$key" ] || fail "the partial removal did not reach its end"
  shot 4-final-partial "$win"
  click_until_ended "$win" 455 342
  finish 1
  grep -qF "uninstaller: could not remove $stuck: $reason" "$work/stderr" ||
    fail "standard error does not list $stuck"
  grep -qF "uninstaller: could not remove $prefix: Directory not empty" "$work/stderr" ||
    fail "standard error does not list the installation folder"
  # The extra line sits below texts 15 and 16 (page y 175 and on); after a complete removal that
  # area is empty.
  line_area() { convert "$1" -crop 490x50+5+180 +repage "$2"; }
  line_area "$artifacts/4-final.png" "$work/complete-line.png"
  line_area "$artifacts/4-final-partial.png" "$work/partial-line.png"
  written=$(compare -metric AE -fuzz 10% "$work/complete-line.png" "$work/partial-line.png" null: 2>&1 || true)
  [ "${written%%.*}" -gt 100 ] 2>/dev/null || fail "no extra line on the final page ($written pixels differ)"
  # Neither the heading nor the first text claims a complete removal.
  for area in 490x18+5+5 490x60+5+60; do
    convert "$artifacts/4-final.png" -crop "$area" +repage "$work/complete-area.png"
    convert "$artifacts/4-final-partial.png" -crop "$area" +repage "$work/partial-area.png"
    written=$(compare -metric AE -fuzz 10% "$work/complete-area.png" "$work/partial-area.png" null: 2>&1 || true)
    [ "${written%%.*}" -gt 50 ] 2>/dev/null || fail "the final page's $area area reads as after a complete removal"
  done
  [ -e "$stuck" ] || fail "$stuck went after all"
  if [ -n "$immutable" ]; then chattr -i "$immutable"; immutable=""; fi
  chmod -R u+rwx "$prefix"
fi
echo "-- a stop answered yes during the removal ends it and says what is left ($(date -u +%T))"
rm -rf "$prefix"
bash "$source_dir/install.sh" --no-build --build-dir "$binary_dir" --prefix "$prefix" >/dev/null
stop_question_at_start Return
sleep 1
shot 4-final-stopped "$win"
click_until_ended "$win" 455 342
finish 1
grep -q "uninstaller: the removal was stopped before its end" "$work/stderr" ||
  fail "standard error does not say the removal was stopped"
grep -q "uninstaller: left in place (the removal was stopped): " "$work/stderr" ||
  fail "standard error does not list what the stop left"
[ -e "$key" ] || fail "the key went although the removal was stopped"
[ -e "$desk/Quillora.desktop" ] || fail "the desktop shortcut went although the removal was stopped"
grep -qF "left in place (the removal was stopped): $desk/Quillora.desktop" "$work/stderr" ||
  fail "the desktop shortcut the stop left is not listed"
rm -rf "$prefix"

echo "-- a second installation beside the first survives its removal ($(date -u +%T))"
second="$HOME/games/Quillora2"
bash "$source_dir/install.sh" --no-build --build-dir "$binary_dir" --prefix "$prefix" >/dev/null
bash "$source_dir/install.sh" --no-build --build-dir "$binary_dir" --prefix "$second" >/dev/null
find "$second" "$menu" "$desk" "$key" -printf '%p %s\n' | sort >"$work/second-before"
start_uninstaller
remove_until_gone "$prefix"
sleep 1
shot 4-final-beside-second "$win"
click_until_ended "$win" 455 342
# The shortcuts and the key now start and record the second installation: left and listed.
finish 1
[ ! -e "$prefix" ] || fail "the first installation is still there"
find "$second" "$menu" "$desk" "$key" -printf '%p %s\n' | sort >"$work/second-after"
cmp -s "$work/second-before" "$work/second-after" || fail "the second installation changed: $(diff "$work/second-before" "$work/second-after")"
grep -qF "uninstaller: left in place: $desk/Quillora.desktop: it starts no program inside the installation folder" "$work/stderr" ||
  fail "the second installation's shortcut is not listed"
grep -qF "does not record this installation folder as its own" "$work/stderr" || fail "the second installation's key is not listed"
# The second one's own uninstaller removes it all.
"$second/uninstaller" 2>"$work/stderr" &
app_pid=$!
remove_until_gone "$key"
click_until_ended "$win" 455 342
finish 0
for f in "$second" "$menu" "$desk/Quillora.desktop" "$key"; do [ ! -e "$f" ] || fail "$f is still there"; done

echo "-- a folder moved away while the stop question is open is left where it lies ($(date -u +%T))"
bash "$source_dir/install.sh" --no-build --build-dir "$binary_dir" --prefix "$prefix" >/dev/null
mkdir -p "$prefix/saves" "$HOME/Documents"
(cd "$prefix/saves" && seq 60000 | xargs touch)
rescued="$HOME/Documents/rescued-saves"
saves_count() { find "$prefix/saves" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }
stop_question_at_start Escape
# Asked again once the walk is inside saves/: the walk is held there while the question is open.
for _ in $(seq 600); do
  [ "$(saves_count)" -lt 60000 ] && break
  sleep 0.05
done
"$close_request" "$win"
box=$(wait_for_window "$box_title")
held=$(saves_count)
[ "$held" -gt 0 ] || fail "the walk emptied saves/ before the question came; nothing was left to move"
[ "$held" -lt 60000 ] || fail "the walk did not reach saves/ within 30 s"
echo "   the walk is held inside saves/ with $held of its 60000 files left"
mv "$prefix/saves" "$rescued"
shot 3-removal-moved-saves "$win"
press Escape "$box"
wait_gone "$box_title"
for _ in $(seq 300); do [ -e "$key" ] || break; sleep 0.1; done
sleep 1
shot 4-final-moved-saves "$win"
click_until_ended "$win" 455 342
finish 1
now=$(find "$rescued" -mindepth 1 -maxdepth 1 | wc -l)
[ "$now" = "$held" ] || fail "$((held - now)) files went from the moved folder after it was moved"
grep -qF "uninstaller: left in place: $prefix/saves: it is no longer where it was; it now lies at $rescued and was left alone there" "$work/stderr" ||
  fail "standard error does not name the moved folder with where it lies now"
for f in "$prefix" "$menu" "$desk/Quillora.desktop" "$key"; do [ ! -e "$f" ] || fail "$f is still there"; done
rm -rf "$rescued"

echo "-- with another XDG_DATA_HOME at uninstall time the menu entries and the key are found ($(date -u +%T))"
bash "$source_dir/install.sh" --no-build --build-dir "$binary_dir" --prefix "$prefix" >/dev/null
XDG_DATA_HOME="$work/elsewhere" "$prefix/uninstaller" 2>"$work/stderr" &
app_pid=$!
remove_until_gone "$key"
click_until_ended "$win" 455 342
finish 0
for f in "$prefix" "$menu" "$desk/Quillora.desktop" "$key"; do [ ! -e "$f" ] || fail "$f is still there"; done
[ ! -e "$work/elsewhere" ] || fail "the uninstaller made $work/elsewhere"
[ ! -e "$HOME/.fltk" ] || fail "the uninstaller left ~/.fltk behind"
echo "uninstall_e2e: passed"
