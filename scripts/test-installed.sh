#!/usr/bin/env bash
# The Debian package as a user gets it: installs build/packages/mascot_*.deb
# with apt, runs the installed /usr/bin/mascot as an ordinary user made for the
# test (an empty home) in an X session of its own (tests/installed), then
# removes the package and checks that none of its files is left. Needs root;
# skipped otherwise, and when the package is already installed from elsewhere.
#
#   scripts/test-installed.sh [BUILD_DIR]  BUILD_DIR holds the GUI test tools
#                                          (tests/gui/tools), build/ci by default
# What is missing is made first: the ci build's test tools, and the package
# from that build (scripts/package-linux.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
export PATH="$PATH:/usr/sbin:/sbin"  # useradd, userdel, runuser
root=$(pwd)
build=${1:-build/ci}
tools="$build/tests/gui/tools"
skip() { echo "SKIPPED: $*"; echo "0 passed, 0 failed, 1 skipped"; exit 0; }
fail() { echo "FAILED: $*" >&2; failed=1; }

[ "$(id -u)" -eq 0 ] || skip "installing the package needs root"
if [ ! -f "$build/CMakeCache.txt" ] && [ "$build" = build/ci ]; then
  cmake --preset ci >/dev/null || { echo "FAILED: cmake --preset ci"; echo "0 passed, 1 failed"; exit 1; }
fi
cmake --build "$build" -j "$(nproc)" --target screen_probe wm_ready drag_source click_recorder >/dev/null ||
  { echo "FAILED: the test tools do not build in $build"; echo "0 passed, 1 failed"; exit 1; }
ls "$root"/build/packages/mascot_*.deb >/dev/null 2>&1 || bash scripts/package-linux.sh "$build" ||
  { echo "FAILED: scripts/package-linux.sh $build"; echo "0 passed, 1 failed"; exit 1; }
deb=$(ls "$root"/build/packages/mascot_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAILED: no package in build/packages (scripts/package-linux.sh)"; echo "0 passed, 1 failed"; exit 1; }
dpkg-query -W -f='${Status}' mascot 2>/dev/null | grep -q 'install ok installed' &&
  skip "a mascot package is installed already; not replacing it"
for tool in screen_probe wm_ready drag_source; do
  [ -x "$tools/$tool" ] || { echo "FAILED: $tools/$tool is not built"; echo "0 passed, 1 failed"; exit 1; }
done

failed=0
user="mascot-test-$$"
work=$(mktemp -d /tmp/mascot-installed.XXXXXX)
home="$work/home"
cleanup() {
  userdel "$user" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "$deb" >"$work/apt-install.log" 2>&1 ||
  { cat "$work/apt-install.log"; echo "FAILED: apt could not install $deb"; echo "0 passed, 1 failed"; exit 1; }
dpkg-query -L mascot >"$work/files"

# What the user runs the test with: copies they can read, wherever the checkout is.
mkdir -p "$work/test" "$home"
cp -r "$root/tests/gui/harness" "$root/tests/installed/installed_test.sh" "$work/test/"
cp "$tools/screen_probe" "$tools/wm_ready" "$tools/drag_source" "$tools/click_recorder" "$work/test/" 2>/dev/null
chmod -R a+rX "$work/test"
chmod 755 "$work"
useradd --no-create-home --home-dir "$home" --shell /bin/bash "$user" || { echo "FAILED: useradd"; exit 1; }
mkdir "$work/tmp"
chown "$user:" "$home" "$work/tmp"
chmod 700 "$home" "$work/tmp"

runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin \
  LANG=C.UTF-8 TMPDIR="$work/tmp" MASCOT_PROGRAM=/usr/bin/mascot GUI_TOOLS="$work/test" \
  WM_READY="$work/test/wm_ready" GUI_LIB="$work/test/harness/gui-lib.sh" \
  bash "$work/test/harness/run-in-x-session.sh" bash "$work/test/installed_test.sh" || fail "the installed program's test failed"

apt-get purge -y -q mascot >"$work/apt-remove.log" 2>&1 || { cat "$work/apt-remove.log"; fail "apt could not remove the package"; }
while IFS= read -r path; do
  [ -d "$path" ] && continue  # folders the system shares (/usr/share/icons/...)
  [ -e "$path" ] && fail "left after removing the package: $path"
done <"$work/files"
[ -e /usr/share/mascot ] && fail "left after removing the package: /usr/share/mascot"
[ -e /usr/bin/mascot ] && fail "left after removing the package: /usr/bin/mascot"
# Nothing of hers outside the user's home: no file the user's programs made in
# the places anyone may write to besides it.
left=$(find /tmp /var/tmp /dev/shm /run /var/lock /var/crash -path "$work" -prune -o -user "$user" -print 2>/dev/null | head -5)
[ -z "$left" ] || fail "files of the test user outside the home: $left"

if [ "$failed" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$failed"
