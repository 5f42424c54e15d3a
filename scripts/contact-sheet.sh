#!/usr/bin/env bash
# Regenerates the README's picture, docs/contact-sheet.png: the main job on each of the four built-in scenes
# with its problem (scripts/run-demo.sh --all: build, search, save) and the contact sheet of the four best
# views, copied into docs/. Program options are passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/run-demo.sh --all "$@"
build=${ORVANE_BUILD_DIR:-build}
mkdir -p docs
cp "$build/demo-views/contact-sheet.png" docs/contact-sheet.png
echo "Written: docs/contact-sheet.png ($(stat -c %s docs/contact-sheet.png) bytes)"
