#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache
  juce-modules-source
  libopencv-dev opencv-data
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libsqlite3-dev libtiff-dev liblcms2-dev cimg-dev libpotrace-dev libimagequant-dev
  libcurl4-openssl-dev libpng-dev libjpeg-dev zlib1g-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  glslang-tools
  xvfb xauth openbox
  clang libclang-rt-14-dev lld
  python3 python3-onnx python3-numpy
  mate-backgrounds python3-skimage
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
