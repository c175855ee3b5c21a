#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) and runs each of them for a while.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS per target, 20 by default; TARGET names (fuzz_shell_link, ...) pick
# some, all by default. MASCOT_FUZZ_BUILD sets the build folder (build/fuzz),
# MASCOT_FUZZ_ARGS adds libFuzzer options (for example "-workers=4 -jobs=4").
# The corpus grows in BUILD/fuzz-corpus/TARGET across runs; crashing inputs are
# kept in BUILD/fuzz-crashes/TARGET. Exits non-zero when a target found a crash.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-20}
shift $(( $# > 0 ? 1 : 0 ))
wanted=("$@")
build=${MASCOT_FUZZ_BUILD:-$root/build/fuzz}
mkdir -p "$build"
build=$(cd "$build" && pwd)
read -r -a extra_args <<< "${MASCOT_FUZZ_ARGS:-}"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMASCOT_FUZZ=ON -DMASCOT_TESTS=ON -DMASCOT_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target mascot_fuzzers

seed_writer="$build/bin/write_fuzz_seeds"
failed=()
while read -r name binary kind fixtures globs; do
  [ -n "$name" ] || continue
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " == *" $name "* ]]; then
    continue
  fi
  corpus="$build/fuzz-corpus/$name"
  seeds="$build/fuzz-seeds/$name"
  crashes="$build/fuzz-crashes/$name"
  rm -rf "$seeds"
  mkdir -p "$corpus" "$seeds" "$crashes"
  [ "$kind" = none ] || "$seed_writer" "$kind" "$seeds"
  # Seeds from the shared fixtures, taken from where they lie at every run.
  for entry in $globs; do
    encoding=${entry%%:*}
    pattern=${entry#*:}
    for file in "$fixtures"/$pattern; do
      [ -f "$file" ] || continue
      if [ "$encoding" = base64 ]; then
        base64 -d "$file" > "$seeds/fixture-$(basename "$file")" 2>/dev/null || cp "$file" "$seeds/"
      else
        cp "$file" "$seeds/fixture-$(basename "$file")"
      fi
    done
  done
  echo "== $name: ${seconds}s"
  # From the crash folder, so that the logs of -jobs runs land beside the crashes.
  if ! (cd "$crashes" && "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "${extra_args[@]}" "$corpus" "$seeds"); then
    failed+=("$name")
  fi
done < "$build/fuzzers.txt"

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found crashes in: ${failed[*]} (inputs in $build/fuzz-crashes/)" >&2
  exit 1
fi
