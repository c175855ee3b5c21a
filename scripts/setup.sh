#!/usr/bin/env bash
# Installs the Debian packages the mascot needs.
#
#   bash scripts/setup.sh run    what building and starting her needs (scripts/run.sh)
#   bash scripts/setup.sh package  that, and what building and checking the Debian
#                                package needs (scripts/package-linux.sh)
#   bash scripts/setup.sh test   all of these, and everything the tests and
#                                measurements use (scripts/test.sh); the default
#
# A package goes into run_packages only when building or starting the program
# itself needs it; into package_packages when only making the .deb needs it;
# everything else goes into test_packages.
# Safe to run again: apt-get skips what is already there. Waits for the dpkg
# lock instead of failing when another install is running. Where there is no
# apt-get, it names what to install and checks that the build's tools and
# libraries are there.
set -euo pipefail

# Building and starting her.
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  # scalable (SVG) icons of icon themes, drawn by Qt's SVG module
  qt6-svg-dev
  libx11-dev libxcb1-dev
  # the XInput protocol of the keys read from every window
  libxcb-xinput-dev
  libpng-dev
  # a Japanese font so the balloon's text is readable
  fonts-ipafont-gothic
  # the programs of the sample launch list (data/Data00.ini)
  xterm x11-apps x11-utils
)

# Making and checking the Debian package.
package_packages=(
  dpkg-dev lintian desktop-file-utils appstream
)

# The tests, the sanitizer and fuzzing builds, the Windows build, the package
# and the measurements.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev libxext-dev
  clang libclang-rt-14-dev
  # GUI tests: a private X server, a window manager, input and screenshots
  xvfb xauth openbox xdotool x11-xserver-utils imagemagick
  # an XSETTINGS manager, publishing a desktop's icon theme as desktops do
  xsettingsd
  # Wayland tests: a headless compositor with XWayland and its sample clients,
  # a private D-Bus session bus and the stand-in desktop portal
  weston xwayland dbus-daemon python3-dbus python3-gi
  # (python3-gi also gives the desktop-entry tests GLib's own reading to compare with)
  # measurements (bench/idle, scripts/soak.sh): X resources of a client
  xrestop
  # Windows build and its tests; a Japanese locale for the Japanese Wine prefix,
  # unzip for the release zip and icoutils to look into the program's resources
  g++-mingw-w64-x86-64-posix wine64 wine
  locales unzip icoutils
  # a second reader of shell links (lnkinfo) for the shortcut tests to compare with
  liblnk-utils
)

usage() { echo "usage: bash scripts/setup.sh [run|package|test]" >&2; exit 2; }
[ $# -le 1 ] || usage
case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

# Without apt-get: say what is needed, then check what the build itself looks for.
if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: apt-get is not on this system. Install your system's packages for these Debian ones:" >&2
  echo "  ${packages[*]}" >&2
  missing=()
  for tool in cmake c++ pkg-config; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("the program $tool")
  done
  if command -v pkg-config >/dev/null 2>&1; then
    modules=(Qt6Widgets x11 xcb xcb-xinput libpng)
    [ "${1:-test}" != test ] || modules+=(gtest gmock xtst xext)
    for module in "${modules[@]}"; do
      pkg-config --exists "$module" || missing+=("the library $module (pkg-config)")
    done
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: still missing:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
  fi
  echo "setup: the build's tools and libraries are there; going on." >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt_opts=(-y -q -o DPkg::Lock::Timeout=600 --no-install-recommends)
  "${sudo[@]}" apt-get -q -o DPkg::Lock::Timeout=600 update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "${missing[@]}"
fi

# The tests run one Wine prefix in Japanese (code page 932): it needs the
# ja_JP.UTF-8 locale generated.
if [ "${1:-test}" = test ] && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  "${sudo[@]}" sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen
fi
