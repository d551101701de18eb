#!/usr/bin/env bash
# Runs the deck tool of the Debian package made by make_package.sh, unpacked with dpkg-deb -x:
# its help and version, a deck made from 24 pictures on the package's own stock pack (found
# beside the installed game, with no --base), checked, installed as the player's deck, reported
# by status and removed again with use --stock. The unpacked package must be left as it was.
# Usage: package_deck.sh PACKAGE_DIR
set -euo pipefail
dir=${1:?usage: package_deck.sh PACKAGE_DIR}
debs=("$dir"/quillora_*_amd64.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no package in $dir"; exit 1; }
for needed in dpkg-deb convert; do
    command -v "$needed" >/dev/null || { echo "FAIL: missing tool: $needed"; exit 1; }
done
export LANG=C LC_ALL=

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

root=$work/root
dpkg-deb -x "$deb" "$root"
chmod -R a-w "$root/usr"
(cd "$root" && find . -printf '%p %s %m\n' | sort) >"$work/before"
tool=$root/usr/games/quillora-deck
export HOME=$work/home XDG_DATA_HOME=$work/data
mkdir -p "$HOME" "$XDG_DATA_HOME" "$work/pictures"
deck="$XDG_DATA_HOME/duskwend game studio/Quillora/QuilloraData.pack"

"$tool" --version | grep -qx 'quillora-deck 1.0' || fail "--version: $("$tool" --version 2>&1)"
"$tool" --help | grep -qF 'quillora-deck use --stock' || fail "--help lacks the use command"

# 24 pictures of 24 hues, small enough to make quickly.
for i in $(seq 1 24); do
    convert -size 96x80 "xc:hsl($((i * 15)),90%,50%)" "$work/pictures/p$i.png"
done
(cd "$work" && "$tool" make pictures my.pack >"$work/made" 2>&1) || fail "make: $(cat "$work/made")"
grep -qF ", base $root/usr/share/games/quillora/QuilloraData.pack" "$work/made" ||
    fail "make did not take the package's stock pack as its base: $(head -n 3 "$work/made")"
"$tool" check "$work/my.pack" >/dev/null || fail "the deck made does not check"

"$tool" status | grep -qF 'The game uses its stock deck' || fail "status before use: $("$tool" status)"
"$tool" use "$work/my.pack" >"$work/used" 2>&1 || fail "use: $(cat "$work/used")"
cmp -s "$work/my.pack" "$deck" || fail "use did not install the deck at $deck"
"$tool" status | grep -qF "The game uses your own deck $deck" || fail "status after use: $("$tool" status)"
"$tool" use --stock >/dev/null || fail "use --stock failed"
[ ! -e "$deck" ] || fail "use --stock left $deck"
[ -f "$work/my.pack" ] || fail "use --stock removed the pack it was given"

(cd "$root" && find . -printf '%p %s %m\n' | sort) >"$work/after"
diff "$work/before" "$work/after" || fail "the unpacked package changed"
echo "the packaged deck tool made, checked, installed and removed a deck"
