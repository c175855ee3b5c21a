#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the mascot.
# Safe to run again: apt-get skips what is already there. Waits for the dpkg
# lock instead of failing when another install is running.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libx11-dev libxi-dev libxext-dev libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev
  clang libclang-rt-14-dev
  # run: a Japanese font so the balloon's text is readable
  fonts-ipafont-gothic
  # sample programs listed in data/Data00.ini
  x11-apps xterm
  # GUI tests: a private X server, a window manager, input and screenshots
  xvfb xauth openbox xdotool x11-utils x11-xserver-utils imagemagick
  # measurements (bench/idle, scripts/soak.sh): X resources of a client
  xrestop
  # Windows build and its tests
  g++-mingw-w64-x86-64-posix wine64 wine
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-y -q -o DPkg::Lock::Timeout=600 --no-install-recommends)
"${sudo[@]}" apt-get -q -o DPkg::Lock::Timeout=600 update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "${missing[@]}"
