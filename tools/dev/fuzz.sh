#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang with AddressSanitizer) and runs each one
# for a bounded time. A finding fails the script; its input is kept in
# <build dir>/fuzz/findings/<target>/.
#   FUZZ_SECONDS    seconds per target (default 60)
#   FUZZ_BUILD_DIR  build directory (default: the preset's build-fuzz/)
#   FUZZ_SEED_TREE  an install tree whose small files seed the file targets (default: build/bin
#                   when it is there)
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
cd "$(dirname "$0")/../.."
source_dir="$PWD"
seconds="${FUZZ_SECONDS:-60}"
build_dir="${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"

cmake --preset fuzz -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target velmora_fuzz

# Seeds from the sample install tree: its script files, settings and pictures are the inputs
# these readers meet in the field. Small ones only, so that inputs stay short and runs fast.
seed_tree="${FUZZ_SEED_TREE:-$source_dir/build/bin}"
seed() {
  local name="$1"; shift
  local seeds="$build_dir/fuzz/seeds/$name"
  mkdir -p "$seeds"
  [[ -d "$seed_tree" ]] || return 0
  find "$seed_tree" -type f \( "$@" \) -size -16k -exec cp -t "$seeds" {} +
}
seed column_file -name '*.cse'
seed tree_file -name '*.res' -o -name '*.scp'
seed settings -name '*.ini'
seed image_decoder -name '*.bmp' -o -name '*.tga'

status=0
for target in "$build_dir"/fuzz/fuzz_*; do
  [[ -x "$target" ]] || continue
  name="$(basename "$target")"
  name="${name#fuzz_}"
  corpus="$build_dir/fuzz/corpus/$name"
  seeds="$build_dir/fuzz/seeds/$name"
  findings="$build_dir/fuzz/findings/$name"
  mkdir -p "$corpus" "$findings" "$seeds"
  # New findings of coverage go into the first directory; the checked-in seeds are read only.
  directories=("$corpus" "$seeds")
  [[ -d "$source_dir/fuzz/corpus/$name" ]] && directories+=("$source_dir/fuzz/corpus/$name")
  # Each run in a directory of its own: the code under test may read files of the current
  # directory (config.ini) and must find none of ours.
  workdir="$(mktemp -d)"
  echo "== fuzz_$name for ${seconds}s"
  if ! (cd "$workdir" && "$target" -max_total_time="$seconds" -print_final_stats=1 \
          -artifact_prefix="$findings/" "${directories[@]}"); then
    echo "fuzz_$name: finding, see $findings" >&2
    status=1
  fi
  rm -rf "$workdir"
done
exit "$status"
