#!/usr/bin/env bash
# Sets up, builds and starts the mascot with the sample Data folder beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target mascot
exec build/default/bin/mascot "$@"
