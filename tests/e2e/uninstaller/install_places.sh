#!/usr/bin/env bash
# install.sh in a throwaway home: folders the uninstaller would refuse to remove, and existing
# folders that hold no earlier installation of Quillora, are refused before anything is
# installed, and the desktop folder is read from user-dirs.dirs as the XDG tools read
# it (quotes, "$HOME/", comments after the value, comment and blank lines).
set -euo pipefail
source_dir=${QUILLORA_SOURCE_DIR:?}
binary_dir=${QUILLORA_BINARY_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME/.config" "$HOME/.ssh" "$HOME/.gnupg" "$HOME/Documents" "$HOME/Games/Foreign"
echo key >"$HOME/.ssh/id_test"
# Another product's installation by the same installer suite.
mkdir -p "$HOME/Games/Other"
echo uninstaller >"$HOME/Games/Other/uninstaller"
other_cfg=$(printf 'Packwright\r\nOther Game\r\nother studio\r\n%s/\r\n9\r\nICON\r\nICON' "$HOME/Games/Other")
printf '%s' "$other_cfg" >"$HOME/Games/Other/Uninstall.cfg"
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
  [ ! -e "$folder/uninstaller" ] || [ "$(cat "$folder/uninstaller")" = uninstaller ] || fail "install.sh installed into $folder"
done <<ROWS
$HOME/Documents|user's own folders
$HOME/Dokumente|user's own folders
$HOME/.ssh|hidden folder
$HOME/.gnupg|hidden folder
$HOME/.local/share/applications|programs share
$HOME|home folder or a folder above it
$work|home folder or a folder above it
$HOME/Games|already exists and holds no earlier installation
$HOME/Games/Foreign|already exists and holds no earlier installation
$HOME/Games/Other|another product
/usr/share/quillora|system folder
/tmp/quillora-anywhere|not in a place programs are installed in
ROWS
[ "$(cat "$HOME/.ssh/id_test")" = key ] || fail "the key file changed"
[ -z "$(ls -A "$HOME/Documents")" ] || fail "something was put into Documents"
[ -z "$(ls -A "$HOME/Games/Foreign")" ] || fail "something was put into an empty folder of the user's"
[ "$(cat "$HOME/Games/Other/Uninstall.cfg")" = "$other_cfg" ] || fail "another product's installation was changed"

# A folder not there yet below a mount point of its install place: its uninstaller would not
# remove it, so it is not made. The mount is a stand-in in a private mount namespace.
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  mkdir -p "$HOME/Mounted"
  status=0
  # shellcheck disable=SC2016 # expanded by the shell inside the namespace
  unshare -m bash -c 'set -e; mount --make-rprivate /; mount -t tmpfs stand-in "$1"
    bash "$2/install.sh" --no-build --build-dir "$3" --prefix "$1/Quillora"' \
    in-namespace "$HOME/Mounted" "$source_dir" "$binary_dir" >"$work/out" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "install.sh below a mount point ended with $status: $(cat "$work/out")"
  grep -q "would lie below a mount point ($HOME/Mounted)" "$work/out" ||
    fail "no mount-point reason: $(cat "$work/out")"
  rmdir "$HOME/Mounted"
else
  echo "install_places: skipped the mount point: it needs root and unshare -m"
fi

# A shortcut of the user's own under the name the installer uses is not written over.
mkdir -p "$HOME/Schreibtisch"
printf '[Desktop Entry]\nType=Application\nName=My Quillora\nExec="/opt/old/Quillora"\n' >"$HOME/Schreibtisch/Quillora.desktop"
cp "$HOME/Schreibtisch/Quillora.desktop" "$work/own.desktop"
status=0
install "$HOME/Games/Quillora" >"$work/out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "install.sh over the user's own shortcut ended with $status"
grep -q "is not a shortcut this installer made" "$work/out" || fail "no reason for keeping the shortcut: $(cat "$work/out")"
cmp -s "$HOME/Schreibtisch/Quillora.desktop" "$work/own.desktop" || fail "the user's own shortcut was changed"
[ ! -e "$HOME/Games/Quillora" ] || fail "install.sh installed although it kept the shortcut"
rm "$HOME/Schreibtisch/Quillora.desktop"

install "$HOME/Games/Quillora" >/dev/null
[ -f "$HOME/Schreibtisch/Quillora.desktop" ] || fail "no shortcut in the desktop folder user-dirs.dirs names"
# Over an earlier installation of its own, and into a new folder below new folders.
install "$HOME/Games/Quillora" >/dev/null || fail "install.sh refused its earlier installation"
install "$HOME/New/Place/Quillora" >/dev/null || fail "install.sh refused a new folder"
key="$HOME/.local/share/packwright/registry/HKEY_CURRENT_USER/Software/duskwend game studio/Quillora"
[ "$(cat "$key/InstallLocation")" = "$HOME/New/Place/Quillora/" ] || fail "the key does not record the folder"
if [ -n "$(find "$HOME" -name '*"*')" ]; then fail "a folder was named after the quotes or the comment"; fi
[ ! -e "$HOME/Desktop" ] || fail "the shortcut went to the default desktop folder"
echo "install_places: passed"
