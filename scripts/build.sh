#!/usr/bin/env bash
# Configures and builds everything in BUILD_DIR (default build/, or $ORVANE_BUILD_DIR) with the one set of
# options that the main job (scripts/run-demo.sh) and the tests (scripts/test.sh) share, so that either reuses
# what the other built. Warnings are errors: the build is clean on the Debian machine it targets.
# ORVANE_JOBS sets the parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${ORVANE_BUILD_DIR:-build}}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j"${ORVANE_JOBS:-$(nproc)}"
