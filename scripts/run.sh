#!/usr/bin/env bash
# Sets up what building and starting her needs, builds the program alone
# (no tests, no benchmarks) and starts it with the sample Data folder beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)" --target mascot
exec build/run/bin/mascot "$@"
