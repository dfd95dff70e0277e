#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/dev/install-deps.sh
tools/dev/build.sh default
ctest --preset default -j "$(nproc)"
# Every fuzz target for a bounded time; a finding fails the run.
FUZZ_SECONDS="${FUZZ_SECONDS:-30}" tools/dev/fuzz.sh
