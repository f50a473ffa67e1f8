#!/bin/sh
# Builds the program's pages, drives them on a virtual X server (Xvfb) and saves a PNG of each step into
# docs/guide/, beside the user guide: the first pages (page_screenshots), then the preview in both modes and the
# save page (save_screenshots, the preview-*.png and save-*.png).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build --parallel "$(nproc)" --target page_screenshots save_screenshots
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
for program in build/bin/page_screenshots build/tests/save/save_screenshots; do
    QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$program" docs/guide
done
