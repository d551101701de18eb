#!/usr/bin/env bash
# Times quillora-deck make on 24 photos of WIDTHxHEIGHT pixels (a gradient with noise, made by
# ImageMagick and saved as JPEGs that differ in their last bytes), with each given tool in turn
# in one run, so that an older build can be measured beside the current one. Prints wall-clock,
# CPU time and peak memory per tool.
#   bench/deck/time_photo_deck.sh [BUILD_DIR] [WIDTHxHEIGHT] [OTHER_TOOL...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
size=${2:-8160x6120}
shift $(($# > 2 ? 2 : $#))
tools=("$build/tools/quillora-deck" "$@")
base=$build/dist/QuilloraData.pack
for tool in "${tools[@]}"; do
  [ -x "$tool" ] || { echo "time_photo_deck.sh: $tool is missing or not a program" >&2; exit 1; }
done
[ -f "$base" ] || { echo "time_photo_deck.sh: $base is missing; build the game" >&2; exit 1; }
command -v convert >/dev/null || { echo "time_photo_deck.sh: ImageMagick's convert is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/photos"
# Noise on a small gradient, enlarged: far quicker than noise at full size, and still a photo's
# work for the JPEG decoder.
convert -size 1000x750 gradient:navy-orange -attenuate 0.6 +noise Gaussian -resize "$size!" \
  -quality 90 "$work/photo.jpg"
for i in $(seq -w 1 24); do
  cp "$work/photo.jpg" "$work/photos/photo$i.jpg"
  echo "$i" >>"$work/photos/photo$i.jpg"
done
echo "24 photos of $size pixels; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for tool in "${tools[@]}"; do
  /usr/bin/time -f "$tool: %e s wall, %U s user, %S s system, %M KB peak memory" \
    "$tool" make "$work/photos" "$work/deck.pack" --base "$base" >/dev/null 2>"$work/err" ||
    { tail -n 5 "$work/err"; exit 1; }
  tail -n 1 "$work/err"
done
