#!/usr/bin/env bash
# Sets up, builds and runs every test: the Linux build (warnings are errors),
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, short
# fuzzing runs, and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=$(nproc)

step() { printf '\n=== %s ===\n' "$*"; }

step "Linux build and tests"
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

step "The Debian package, installed with apt and used by a new user"
bash scripts/package-linux.sh build/ci
bash scripts/test-installed.sh build/ci

step "Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" --label-exclude gui

if [ -f scripts/fuzz.sh ]; then
  step "Short fuzzing runs"
  bash scripts/fuzz.sh
fi

if [ -f scripts/test-windows.sh ]; then
  step "Windows build under Wine"
  bash scripts/test-windows.sh
fi
