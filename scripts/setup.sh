#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Safe to run again: when everything is present it does nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libpango1.0-dev libcairo2-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libarchive-dev libvorbis-dev libogg-dev liblcms2-dev
  libfltk1.3-dev liblzma-dev
  libespeak-ng-dev espeak-ng-data libglib2.0-dev libglib2.0-bin at-spi2-core dbus-daemon
  fonts-dejavu-core fonts-liberation2 fonts-lato fontconfig
  xvfb xauth xdotool x11-utils imagemagick openbox fluxbox libxdamage-dev libxft-dev
  desktop-file-utils appstream lintian
  icc-profiles-free colord-data libgs-common
)
if [ "${QUILLORA_FUZZ:-1}" = 1 ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
