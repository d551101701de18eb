#!/usr/bin/env bash
# Checks the Debian package made by make_package.sh: its control fields, description and
# dependencies, its file list in the Debian games layout (program in /usr/lib/games, content in
# /usr/share/games, nothing of the uninstaller), the icon sizes, what the manual page, the
# changelog, the copyright file and the metadata say, and the verdicts of desktop-file-validate,
# appstreamcli and lintian (no errors, no hardening tag), each run when installed.
# Usage: package_check.sh PACKAGE_DIR
set -euo pipefail
dir=${1:?usage: package_check.sh PACKAGE_DIR}
debs=("$dir"/quillora_*_amd64.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no package in $dir"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "== control"
dpkg-deb -f "$deb" Package Version Architecture Section Priority Maintainer Depends
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillora ] || fail "package name: $(field Package)"
[ "$(field Section)" = games ] || fail "section: $(field Section)"
[ "$deb" = "$dir/quillora_$(field Version)_amd64.deb" ] ||
    fail "the file name $deb does not match the version"
depends=$(field Depends)
# The fonts the game's texts use, and libraries dpkg-shlibdeps found in the program.
for needed in fonts-lato fonts-liberation2 fonts-dejavu-core libc6 libsdl2-2.0-0 libpango-1.0-0 \
    libcairo2 libpng16-16 libarchive13 libvorbisfile3 libespeak-ng1 libglib2.0-0; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
done
[[ "$(field Description)" == *$'\n'* ]] || fail "the description has no long part"
for told in "quillora-deck" "your own pictures" "keyboard or a gamepad" "spoken feedback"; do
    [[ "$(field Description)" == *"$told"* ]] || fail "the description does not mention $told"
done

echo "== files"
# One line a member: its type letter (-, d, l) and its path, with " -> target" for a link.
dpkg-deb -c "$deb" |
    awk '{ name = $6; for (i = 7; i <= NF; i++) name = name " " $i; print substr($1, 1, 1), name }' \
        >"$work/files"
has() {  # has TYPE PATH: a file (-), folder (d) or link (l) of that path is in the package
    grep -qxF -- "$1 ./$2" "$work/files" || grep -qF -- "$1 ./$2 -> " "$work/files" ||
        fail "the package lacks $2"
}
game=usr/lib/games/quillora
data=usr/share/games/quillora
has - "$game/Quillora"
for content in QuilloraData.pack QuilloraCursor.pack QuilloraLanguages.pack; do
    has - "$data/$content"
done
grep -qxF "l ./usr/games/quillora -> ../lib/games/quillora/Quillora" "$work/files" ||
    fail "/usr/games/quillora is not a link to the program"
has - usr/share/applications/com.duskwend.quillora.desktop
has - usr/share/metainfo/com.duskwend.quillora.metainfo.xml
icon_sizes="16 22 24 32 48 64 128 256"
for size in $icon_sizes; do has - "usr/share/icons/hicolor/${size}x${size}/apps/quillora.png"; done
has - usr/share/icons/hicolor/scalable/apps/quillora.svg
has - usr/share/man/man6/quillora.6.gz
has - usr/share/man/man6/quillora-deck.6.gz
has - usr/games/quillora-deck
has - usr/share/doc/quillora/copyright
has - usr/share/doc/quillora/changelog.gz
# The program folder holds the program only and the data folder the content only: no
# uninstaller, no leftovers of a development run (preferences, logs, screenshots), and nothing
# lies outside /usr.
extra=$(awk '$1 != "d"' "$work/files" | grep -E "\./($game|$data)/" |
    grep -vxE "\- \./($game/Quillora|$data/Quillora(Data|Cursor|Languages)\.pack)" || true)
[ -z "$extra" ] || fail "unexpected files in the program or data folder: $extra"
if grep -qi uninstall "$work/files"; then
    fail "the package carries an uninstaller: $(grep -i uninstall "$work/files")"
fi
outside=$(grep -vE '^. \./(usr/.*)?$' "$work/files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

dpkg-deb -x "$deb" "$work/root"
for size in $icon_sizes; do
    icon=$work/root/usr/share/icons/hicolor/${size}x${size}/apps/quillora.png
    got=$(identify -format '%w %h' "$icon" 2>&1 || true)
    [ "$got" = "$size $size" ] || fail "the ${size}x${size} icon measures $got"
done
grep -q '<svg' "$work/root/usr/share/icons/hicolor/scalable/apps/quillora.svg" ||
    fail "the SVG icon is no SVG document"
[ -x "$work/root/$game/Quillora" ] || fail "the program is not executable"
[ -x "$work/root/usr/games/quillora-deck" ] || fail "the deck tool is not executable"
copyright=$work/root/usr/share/doc/quillora/copyright
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not name the Expat licence"
# The program links libespeak-ng (GPL-3+), which makes it GPL-3+ as a whole; the title picture
# and the studio logo carry glyphs of the DejaVu fonts.
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not give the binary's licence"
grep -q 'libespeak-ng (libespeak-ng1): GPL-3+' "$copyright" || fail "the copyright file lacks libespeak-ng"
for library in SDL2 Pango Cairo GLib fontconfig libX11 libpng libjpeg-turbo zlib libarchive libvorbis; do
    grep -q "^  $library" "$copyright" || fail "the copyright file does not name $library"
done
grep -qx 'License: bitstream-vera' "$copyright" || fail "the copyright file lacks the DejaVu glyphs' licence"
manual=$(zcat "$work/root/usr/share/man/man6/quillora.6.gz")
for told in /LOG /KEYS /SPEAK "ACCESS KEYS" SPEECH "YOUR OWN DECK" /usr/share/games/quillora/ \
    "duskwend game studio/Quillora/QuilloraData.pack" fonts\\-lato; do
    [[ "$manual" == *"$told"* ]] || fail "quillora(6) does not tell about $told"
done
zcat "$work/root/usr/share/doc/quillora/changelog.gz" | grep -qF 'quillora-deck(6)' ||
    fail "the changelog does not name quillora-deck(6)"
metainfo=$work/root/usr/share/metainfo/com.duskwend.quillora.metainfo.xml
grep -qF '<project_license>MIT</project_license>' "$metainfo" ||
    fail "the metadata does not name the project's licence"
grep -qF '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" ||
    fail "the metadata's own licence is not CC0-1.0"
for told in quillora-deck "own pictures" "keyboard or a gamepad" "spoken feedback"; do
    grep -qF "$told" "$metainfo" || fail "the metadata does not describe $told"
done
if file -b "$work/root/$game/Quillora" | grep -q 'not stripped'; then
    fail "the program is not stripped"
fi

echo "== desktop-file-validate"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$work/root/usr/share/applications/com.duskwend.quillora.desktop" ||
        fail "desktop-file-validate"
else
    echo "desktop-file-validate is not installed: skipped"
fi

echo "== appstreamcli validate --no-net"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$work/root/usr/share/metainfo/com.duskwend.quillora.metainfo.xml" ||
        fail "appstreamcli validate"
else
    echo "appstreamcli is not installed: skipped"
fi

echo "== lintian"
if command -v lintian >/dev/null; then
    # Every tag is shown; errors and any hardening tag fail the test.
    lintian --fail-on error --display-info --allow-root "$deb" >"$work/lintian" 2>&1 ||
        fail "lintian reported errors"
    cat "$work/lintian"
    if grep -q 'hardening' "$work/lintian"; then
        fail "lintian reports hardening tags: $(grep hardening "$work/lintian")"
    fi
else
    echo "lintian is not installed: skipped"
fi

[ "$failures" = 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the package passed every check"
