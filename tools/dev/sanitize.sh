#!/usr/bin/env bash
# Runs the unit suite under AddressSanitizer and UndefinedBehaviorSanitizer (preset asan) and
# the tests of the threaded parts under ThreadSanitizer (preset tsan). Builds only the test
# programs it runs and what they load. The presets' test environment makes the first report
# end the test program, so a report fails its test and the script; under asan a fault signal
# is left to the program's own handler and the default action (handle_segv=0), which the
# crash-dump tests check.
#   SANITIZERS         the runs to make: "asan tsan" (default), "asan" or "tsan"
#   SANITIZE_ASAN_DIR  build directory of the asan run (default: the preset's build-asan/)
#   SANITIZE_TSAN_DIR  build directory of the tsan run (default: the preset's build-tsan/)
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
cd "$(dirname "$0")/../.."
source_dir="$PWD"
jobs="$(nproc)"

# The threaded parts: trace, thread route, cursor thread, download component and its use by
# the game stand-ins, resource file loader, network link, and the platform's events, sockets and
# threads. Their test programs, and the test suites in them that exercise the threads.
tsan_targets=(
  diag_tests diag_traced_tests diag_trace_concurrency_tests thread_route_tests shell_app_tests
  download_module_tests game_module_tests world_res_file_loader_tests world_tests
  platform_sync_tests platform_socket_tests
)
tsan_suites='TraceModuleTest|TraceLineTest|TraceConcurrencyTest|ThreadRouteTest|CursorThreadTest'
tsan_suites+='|DownloadComponentTest|DownloadManagerTest|ResFileLoaderTest|NetworkLinkTest'
tsan_suites+='|SyncThreadTest|SyncWaitTest|SyncEventTest|WorkerThreadTest|SocketTest'
tsan_tests="^(${tsan_suites})\\."

# The test programs whose tests carry the label: velmora_test writes each program's labels
# into <program>_properties.cmake in its build directory.
labelled_targets() {
  local build_dir="$1" label="$2"
  grep -rlE --include='*_properties.cmake' "LABELS \[==\[([^]]*;)?${label}(;[^]]*)?\]==\]" \
    "$build_dir" | sed 's|.*/||; s|_properties\.cmake$||' | sort -u
}

# The environment of a test preset ("asan", "tsan") as NAME=value words, so that the tests of
# a build directory other than the preset's run with it too.
preset_environment() {
  python3 - "$1" <<'PYTHON'
import json, sys
presets = json.load(open("CMakePresets.json"))["testPresets"]
for preset in presets:
    if preset["name"] == sys.argv[1]:
        for name, value in preset.get("environment", {}).items():
            print(f"{name}={value}")
PYTHON
}

# Test discovery runs each program while building: with the leak check off, as the asan
# preset's tests run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

status=0
for sanitizer in ${SANITIZERS:-asan tsan}; do
  started=$SECONDS
  case "$sanitizer" in
    asan)
      build_dir="${SANITIZE_ASAN_DIR:-$source_dir/build-asan}"
      # The modules reach g through a static_cast from the interface they are given; the
      # vptr check of such a cast needs the host's type information inside every module,
      # which no module links, so a module would not load. The other checks stay.
      cmake --preset asan -B "$build_dir" -DCMAKE_CXX_FLAGS_DEBUG="-g -fno-sanitize=vptr" \
        >/dev/null
      mapfile -t targets < <(labelled_targets "$build_dir" unit)
      echo "== asan: building ${#targets[@]} test programs"
      cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"
      echo "== asan: the unit suite"
      mapfile -t environment < <(preset_environment asan)
      env "${environment[@]}" ctest --test-dir "$build_dir" --output-on-failure -L unit \
        -j "$jobs" || status=1
      ;;
    tsan)
      build_dir="${SANITIZE_TSAN_DIR:-$source_dir/build-tsan}"
      cmake --preset tsan -B "$build_dir" >/dev/null
      echo "== tsan: building ${#tsan_targets[@]} test programs"
      cmake --build "$build_dir" -j "$jobs" --target "${tsan_targets[@]}"
      echo "== tsan: the threaded parts"
      mapfile -t environment < <(preset_environment tsan)
      env "${environment[@]}" ctest --test-dir "$build_dir" --output-on-failure \
        -R "$tsan_tests" -j "$jobs" || status=1
      ;;
    *)
      echo "sanitize.sh: unknown sanitizer $sanitizer (asan or tsan)" >&2
      exit 2
      ;;
  esac
  echo "== $sanitizer: $((SECONDS - started)) s"
done
exit "$status"
