#!/usr/bin/env bash
# install.sh in a throwaway home: folders the uninstaller would refuse to remove are refused before
# anything is installed, and the desktop folder is read from user-dirs.dirs as the XDG tools read
# it (quotes, "$HOME/", comments after the value, comment and blank lines).
set -euo pipefail
source_dir=${QUILLORA_SOURCE_DIR:?}
binary_dir=${QUILLORA_BINARY_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME/.config" "$HOME/.ssh" "$HOME/.gnupg" "$HOME/Documents"
echo key >"$HOME/.ssh/id_test"
# shellcheck disable=SC2016 # $HOME is written as it stands, for the reader of the file to expand
printf '# written by hand\n\n  XDG_DESKTOP_DIR="$HOME/Schreibtisch" # desktop\nXDG_DOCUMENTS_DIR="$HOME/Dokumente"\n' \
  >"$HOME/.config/user-dirs.dirs"

fail() { echo "install_places: $*" >&2; exit 1; }
install() { bash "$source_dir/install.sh" --no-build --build-dir "$binary_dir" --prefix "$1"; }

# Each refused folder with a part of the reason the uninstaller gives.
while IFS='|' read -r folder reason; do
  status=0
  install "$folder" >"$work/out" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "install.sh --prefix $folder ended with $status"
  grep -q "$reason" "$work/out" || fail "no reason \"$reason\" for $folder: $(cat "$work/out")"
  [ ! -e "$folder/uninstaller" ] || fail "install.sh installed into $folder"
done <<ROWS
$HOME/Documents|user's own folders
$HOME/Dokumente|user's own folders
$HOME/.ssh|not empty
$HOME/.gnupg|hidden folder
$HOME/.local/share/applications|programs share
$HOME|not empty
$work|not empty
/usr/share/quillora|system folder
/tmp/quillora-anywhere|not in a place programs are installed in
ROWS
[ "$(cat "$HOME/.ssh/id_test")" = key ] || fail "the key file changed"
[ -z "$(ls -A "$HOME/Documents")" ] || fail "something was put into Documents"

install "$HOME/Games/Quillora" >/dev/null
[ -f "$HOME/Schreibtisch/Quillora.desktop" ] || fail "no shortcut in the desktop folder user-dirs.dirs names"
if [ -n "$(find "$HOME" -name '*"*')" ]; then fail "a folder was named after the quotes or the comment"; fi
[ ! -e "$HOME/Desktop" ] || fail "the shortcut went to the default desktop folder"
echo "install_places: passed"
