#!/usr/bin/env bash
# Builds everything and runs every test (window tests under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${ORVANE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
bash scripts/with-display.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
