#!/usr/bin/env bash
# Installs the Debian packages the engine builds and tests with, only when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libopenal-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libpng-dev libjpeg62-turbo-dev libgif-dev zlib1g-dev
  libogg-dev libvorbis-dev libtheora-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libx11-dev libxfixes-dev
  xvfb xdotool x11-utils openbox clang libclang-rt-14-dev lld lua5.4 python3
  zip
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
