#!/usr/bin/env bash
# Installs Quillora for the current user:
#   ./install.sh [--prefix DIR] [--build-dir DIR] [--no-build] [--deck PACK]
# builds the game when needed, copies the game folder (build/dist) to DIR (default
# ~/.local/share/Quillora; a folder not there yet, or an earlier installation), puts a shortcut into the program menu (group "duskwend game studio")
# and onto the desktop, creates the game's key in the Packwright key store, and leaves the
# stamped uninstaller with its Uninstall.cfg in DIR. Run DIR/uninstaller to remove it all again.
# --deck installs a data pack made by quillora-deck in place of the stock one.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
prefix="${HOME:?HOME is not set}/.local/share/Quillora"
build="$root/build"
do_build=1
deck=""

fail() { echo "install.sh: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) [ $# -ge 2 ] || fail "--prefix needs a folder"; prefix=$2; shift 2 ;;
    --prefix=*) prefix=${1#--prefix=}; shift ;;
    --build-dir) [ $# -ge 2 ] || fail "--build-dir needs a folder"; build=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --deck) [ $# -ge 2 ] || fail "--deck needs a data pack"; deck=$2; shift 2 ;;
    --deck=*) deck=${1#--deck=}; shift ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) fail "unknown option $1 (see --help)" ;;
  esac
done

# The installation folder: absolute and without "." or ".." parts; whether the uninstaller will
# remove it whole is asked of the uninstaller itself once it is built (check_prefix).
case "$prefix" in /*) ;; *) prefix="$(pwd)/$prefix" ;; esac
prefix=$(printf '%s' "$prefix" | sed -e 's#//*#/#g' -e 's#/$##')
case "/$prefix/" in */./*|*/../*) fail "the folder $prefix must not contain . or .. parts" ;; esac
home=${HOME%/}
[ -n "$prefix" ] || fail "the root folder cannot be the installation folder"
# Desktop entries quote the program path; these characters would need escapes no menu agrees on.
case "$prefix" in *[\"\`\$\\%]*|*$'\n'*) fail "the folder $prefix holds a character (\" \` \$ \\ % or a line break) that desktop entries cannot carry" ;; esac
if [ -e "$prefix" ] && [ ! -d "$prefix" ]; then fail "$prefix exists and is not a folder"; fi
if [ -L "$prefix" ]; then fail "$prefix is a symbolic link"; fi

dist="$build/dist"
stamp="$build/tools/packwright-stamp"
if [ "$do_build" = 1 ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release; fi
  cmake --build "$build" -j"$(nproc)"
fi
[ -x "$dist/uninstaller" ] || fail "$dist/uninstaller was not built"
[ -x "$stamp" ] || fail "$stamp was not built"

# check_prefix: the uninstaller's own table decides, so nothing is installed where it would later
# refuse to remove the installation. The uninstaller removes the whole folder, so the folder is
# one this script makes, or one holding an earlier installation of Quillora (never an existing
# folder of other things, empty or not); a folder not there yet is judged by the folder above it.
check_prefix() {
  local verdict
  verdict=$("$dist/uninstaller" --check-folder "$prefix/") ||
    fail "${verdict:-the uninstaller could not judge $prefix.} Nothing was installed."
  if [ -e "$prefix" ] && [ "$(sed -n 2p "$prefix/Uninstall.cfg" | tr -d '\r')" != Quillora ]; then
    fail "$prefix holds an installation of another product. Nothing was installed."
  fi
}
check_prefix
# A deck is checked the way the game loads it before anything is installed.
if [ -n "$deck" ]; then
  [ -f "$deck" ] || fail "the deck $deck is not a file"
  deck_tool="$build/tools/quillora-deck"
  [ -x "$deck_tool" ] || fail "$deck_tool was not built; it checks the deck before it is installed"
  # Status 4: the game starts with it, but two cards are the same picture (made so on purpose
  # with --allow-alike); check has said so.
  checked=0
  "$deck_tool" check "$deck" >&2 || checked=$?
  [ "$checked" = 0 ] || [ "$checked" = 4 ] ||
    fail "the game would not start with the deck $deck; nothing was installed"
fi

# The per-user folders, as the uninstaller finds them again.
data_home=${XDG_DATA_HOME:-}
case "$data_home" in /*) ;; *) data_home="$home/.local/share" ;; esac
# desktop_folder: user-dirs.dirs read by the uninstaller, which removes the shortcut again.
desktop_folder() {
  "$dist/uninstaller" --user-dir XDG_DESKTOP_DIR || fail "no desktop folder is known (is HOME set?)"
}
desktop=$(desktop_folder)
menu_group="$data_home/applications/duskwend game studio"
key="$data_home/packwright/registry/HKEY_CURRENT_USER/Software/duskwend game studio/Quillora"

# own_entry FILE: true when FILE is not there, or is a shortcut this script wrote (a regular file
# starting Quillora or its uninstaller, marked as written by it or lying beside an installation's
# Uninstall.cfg, as earlier versions wrote it); a shortcut of the user's own is never written over.
own_entry() {
  if [ ! -e "$1" ] && [ ! -L "$1" ]; then return 0; fi
  if [ -L "$1" ] || [ ! -f "$1" ]; then return 1; fi
  local program
  program=$(sed -n 's/^Exec="\([^"]*\)".*$/\1/p' "$1" | head -n 1)
  case "$program" in /*/Quillora | /*/uninstaller) ;; *) return 1 ;; esac
  grep -qx "$entry_mark" "$1" || [ -f "$(dirname -- "$program")/Uninstall.cfg" ]
}
entry_mark="X-Packwright-Product=Quillora"
for entry in "$menu_group/Quillora.desktop" "$menu_group/Quillora Uninstall.desktop" "$desktop/Quillora.desktop"; do
  own_entry "$entry" || fail "$entry is not a shortcut this installer made; move it away first. Nothing was installed."
done

echo "Installing Quillora into $prefix"
if [ ! -d "$prefix" ]; then
  mkdir -p -- "$(dirname -- "$prefix")"
  # Made here and now: a folder someone else made meanwhile is not taken over.
  mkdir -- "$prefix" || fail "$prefix could not be made, or was made by someone else meanwhile"
fi
# The game's files, not whatever else a development run left in dist (preferences, logs,
# screenshots); the bare uninstaller is stamped below instead of copied.
for entry in Quillora QuilloraData.pack QuilloraCursor.pack QuilloraLanguages.pack quillora-icon.png; do
  if [ -e "$dist/$entry" ]; then
    rm -rf -- "${prefix:?}/$entry"
    cp -R -- "$dist/$entry" "$prefix/$entry"
  fi
done
if [ -n "$deck" ]; then
  cp -- "$deck" "$prefix/QuilloraData.pack.part"
  mv -f -- "$prefix/QuilloraData.pack.part" "$prefix/QuilloraData.pack"
  echo "Installed the deck $deck in place of the stock one"
fi
if [ ! -x "$prefix/Quillora" ]; then
  echo "install.sh: note: the game program was not built yet; installing what exists" >&2
fi
icon_line=""
if [ -f "$prefix/quillora-icon.png" ]; then
  icon_line="Icon=$prefix/quillora-icon.png"
else
  echo "install.sh: note: quillora-icon.png is missing; the shortcuts get no icon" >&2
fi

"$stamp" "$dist/uninstaller" "$root/tools/stamp/quillora.description" "$prefix/uninstaller"
# Lines 1-3 are free; 4 the folder (ending in "/"), 5 the default language, 6 and 7 the shortcuts.
printf 'Packwright uninstaller configuration\r\nQuillora\r\nduskwend game studio\r\n%s/\r\n9\r\nICON\r\nICON\r\n' \
  "$prefix" >"$prefix/Uninstall.cfg"

write_entry() {  # write_entry FILE NAME PROGRAM COMMENT [with-actions]
  {
    echo "[Desktop Entry]"
    echo "Type=Application"
    echo "Name=$2"
    echo "Comment=$4"
    echo "Exec=\"$3\""
    echo "Path=$prefix"
    [ -n "$icon_line" ] && echo "$icon_line"
    echo "Terminal=false"
    echo "Categories=Game;CardGame;"
    echo "$entry_mark"
    if [ "${5:-}" = with-actions ]; then
      # The game's play without a mouse, reachable from the menu without a terminal.
      echo "Actions=keys;speech;"
      echo ""
      echo "[Desktop Action keys]"
      echo "Name=Play with keyboard or gamepad"
      echo "Exec=\"$3\" /KEYS"
      echo ""
      echo "[Desktop Action speech]"
      echo "Name=Play with speech"
      echo "Exec=\"$3\" /SPEAK"
    fi
  } >"$1"
  chmod 755 "$1"
}
mkdir -p "$menu_group" "$desktop"
write_entry "$menu_group/Quillora.desktop" "Quillora" "$prefix/Quillora" "Card-matching memory game; F1 in the game turns on play by keys and speech" with-actions
write_entry "$menu_group/Quillora Uninstall.desktop" "Uninstall Quillora" "$prefix/uninstaller" \
  "Remove Quillora from this computer"
write_entry "$desktop/Quillora.desktop" "Quillora" "$prefix/Quillora" "Card-matching memory game; F1 in the game turns on play by keys and speech" with-actions

mkdir -p "$key"
printf '%s' "Quillora" >"$key/DisplayName"
printf '%s/' "$prefix" >"$key/InstallLocation"
printf '%s' "$prefix/uninstaller" >"$key/UninstallString"

echo "Quillora is installed. To remove it, run: \"$prefix/uninstaller\""
