#!/usr/bin/env bash
# Makes the example deck of the README: 24 letter pictures drawn here with ImageMagick (PNG and
# JPEG, wide, tall and square, from 160 to 1200 pixels), made into a deck with quillora-deck,
# checked, and its contact sheet written to docs/deck-contact-sheet.png.
# Usage: scripts/example-deck.sh [BUILD_DIR] [OUT.pack]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/letters.pack}
tool="$build/tools/quillora-deck"
[ -x "$tool" ] || { echo "example-deck.sh: $tool has not been built" >&2; exit 1; }
command -v convert > /dev/null || { echo "example-deck.sh: ImageMagick's convert is missing" >&2; exit 1; }

pictures=$(mktemp -d /tmp/quillora-letters-XXXXXX)
trap 'rm -rf "$pictures"' EXIT
sizes=(640x480 480x640 400x400 1200x800 300x300 800x450 160x160 500x700)
i=0
for letter in A B C D E F G H I J K L M N O P Q R S T U V W X; do
    size=${sizes[$((i % ${#sizes[@]}))]}
    height=${size#*x}
    hue=$((i * 15))
    ending=png
    [ $((i % 3)) = 2 ] && ending=jpg
    convert -size "$size" gradient:"hsl($hue,75%,62%)-hsl($(((hue + 40) % 360)),70%,32%)" \
        -gravity center -font DejaVu-Sans-Bold -pointsize $((height * 6 / 10)) \
        -fill white -stroke 'rgba(0,0,0,0.4)' -strokewidth $((height / 120 + 1)) \
        -annotate +0+0 "$letter" "$pictures/$(printf '%02d' $((i + 1)))-$letter.$ending"
    i=$((i + 1))
done
"$tool" make "$pictures" "$out" --name "Letters" --sheet "$root/docs/deck-contact-sheet.png"
"$tool" check "$out"
