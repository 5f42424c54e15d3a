#!/usr/bin/env bash
# Builds the program and runs its main job. With a display the user flies it (options are passed on);
# without one it runs under Xvfb through the end-to-end driver: window up, a screenshot saved and its path
# printed, Escape.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${ORVANE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    # Ogre's log "DefaultLog" and the screenshots land in the folder the program starts in.
    cd "$build"
    exec "$PWD/OrvaneOgreDemo.app/Contents/MacOS/OrvaneOgreDemo" "$@"
fi
echo "No display: running the program under Xvfb."
exec bash scripts/with-display.sh bash scripts/headless-demo.sh "$build" "$@"
