#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Brillora needs.
# Idempotent: when everything is present it only asks dpkg and exits.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries the program calls
  libtinyxml2-dev libhpdf-dev liblodepng-dev
  # the animated GIF tests decode our files back with giflib
  libgif-dev
  # OpenGL (Mesa), off-screen contexts for drawing tests, the desktop shell
  libgl-dev libglu1-mesa-dev libosmesa6-dev libgl1-mesa-dri xvfb xauth qtbase5-dev
  # the launcher opens web pages, the printed sheet and the manual with xdg-open
  xdg-utils
  # resource generators (font from DejaVu through FreeType); the printed
  # sheet's condensed faces come from the extra DejaVu package
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  # tools the tests use to check exported files
  admesh assimp-utils poppler-utils
  # the desktop test drives the real window under Xvfb (X11 and its test extension)
  libx11-dev libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
