#!/usr/bin/env bash
# Builds the program and runs its main job: the default scene and problem load, F searches the best view, the
# window is saved as it shows the view and again without the camera overlay, and the search lines and the
# images' paths are printed. It runs on the caller's display, or under Xvfb when there is none; program options
# are passed on (e.g. -scene city -problem tower.city.pb.any). With --all first it does so for each of the
# four built-in scenes with its problem and writes a contact sheet of the four views (scripts/headless-demo.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${ORVANE_BUILD_DIR:-build}
bash scripts/build.sh "$build"
exec bash scripts/with-display.sh bash scripts/headless-demo.sh "$build" "$@"
