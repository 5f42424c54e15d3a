#!/usr/bin/env bash
# Builds everything and runs every test (window tests under Xvfb when there is no display).
#   bash scripts/test.sh              in build/ (or $ORVANE_BUILD_DIR)
#   bash scripts/test.sh --sanitize   under AddressSanitizer, LeakSanitizer and UBSan, in build-sanitize/ (or
#                                     $ORVANE_SANITIZE_BUILD_DIR); see scripts/test-sanitized.sh
# ORVANE_JOBS sets the parallel jobs of the build and of CTest (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
    "") ;;
    --sanitize)
        bash scripts/install-deps.sh
        exec bash scripts/test-sanitized.sh
        ;;
    *)
        echo "usage: bash scripts/test.sh [--sanitize]" >&2
        exit 2
        ;;
esac
bash scripts/install-deps.sh
build=${ORVANE_BUILD_DIR:-build}
bash scripts/build.sh "$build"
bash scripts/with-display.sh ctest --test-dir "$build" --output-on-failure -j"${ORVANE_JOBS:-$(nproc)}"
