#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite: the Linux job, then the
# Windows job (tools/dev/windows-test.sh: the Windows build under Wine). Each step prints how
# long it took; the first failing job fails the run.
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
cd "$(dirname "$0")/../.."

source tools/dev/timed.sh

timed "layers" tools/dev/check-layers
timed "install" tools/dev/install-deps.sh
timed "build" tools/dev/build.sh default
# The soak test runs for minutes and stands apart: ctest --preset default -L soak.
timed "suite" ctest --preset default -LE soak -j "$(nproc)"
# Every fuzz target for a bounded time; a finding fails the run.
timed "fuzz" env FUZZ_SECONDS="${FUZZ_SECONDS:-30}" tools/dev/fuzz.sh
# The unit suite under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded parts
# under ThreadSanitizer; a report fails the run.
timed "sanitizers" tools/dev/sanitize.sh
# The 32-bit Windows build (libraries and build, about 14 minutes more) does not fit the CI
# budget beside the rest: tools/dev/windows-test.sh alone builds and checks it.
timed "Windows job" env VELMORA_WINDOWS_X86=0 tools/dev/windows-test.sh
