#!/usr/bin/env bash
# Builds the program and runs its main job: the default scene and problem load, F searches the best view, the
# window is saved as it shows the view and again without the camera overlay, and the search lines and the
# images' paths are printed. It runs on the caller's display, or under Xvfb when there is none; program options
# are passed on (e.g. -scene city -problem tower.city.pb.any), and a relative -scene or -problem file is read from
# the folder the command was typed in. With --all first it does so for each of the four built-in scenes with its
# problem and writes a contact sheet of the four views (scripts/headless-demo.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The build folder, as for scripts/build.sh, is the checkout's; the program options keep the caller's folder,
# where headless-demo.sh reads their relative paths from.
build=${ORVANE_BUILD_DIR:-build}
(cd "$root" && bash scripts/install-deps.sh && bash scripts/build.sh "$build")
build=$(cd "$root" && cd "$build" && pwd)
exec bash "$root/scripts/with-display.sh" bash "$root/scripts/headless-demo.sh" "$build" "$@"
