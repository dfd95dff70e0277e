#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang with AddressSanitizer) and runs each one
# for a bounded time. A finding fails the script; its input is kept in
# <build dir>/fuzz/findings/<target>/.
#   FUZZ_SECONDS    seconds per target (default 60)
#   FUZZ_BUILD_DIR  build directory (default: the preset's build-fuzz/)
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir="$PWD"
seconds="${FUZZ_SECONDS:-60}"
build_dir="${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"

cmake --preset fuzz -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target velmora_fuzz

status=0
for target in "$build_dir"/fuzz/fuzz_*; do
  [[ -x "$target" ]] || continue
  name="$(basename "$target")"
  name="${name#fuzz_}"
  corpus="$build_dir/fuzz/corpus/$name"
  findings="$build_dir/fuzz/findings/$name"
  mkdir -p "$corpus" "$findings"
  # Each run in a directory of its own: the code under test may read files of the current
  # directory (config.ini) and must find none of ours.
  workdir="$(mktemp -d)"
  echo "== fuzz_$name for ${seconds}s"
  if ! (cd "$workdir" && "$target" -max_total_time="$seconds" -print_final_stats=1 \
          -artifact_prefix="$findings/" "$corpus" "$source_dir/fuzz/corpus/$name"); then
    echo "fuzz_$name: finding, see $findings" >&2
    status=1
  fi
  rm -rf "$workdir"
done
exit "$status"
