#!/bin/sh
# Builds the program's pages, drives them on a virtual X server (Xvfb) and saves a PNG of each step into
# docs/guide/, beside the user guide: the first pages (page_screenshots), then the preview in both modes and the
# save page (save_screenshots, the preview-*.png and save-*.png), then the multiple-files page
# (multifile_screenshots, the multiple-files-*.png); last the HTML report of the example archive as headless
# Chromium shows it (html-report.png).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build --parallel "$(nproc)" --target page_screenshots save_screenshots multifile_screenshots \
    zip-repair-cli
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
for program in build/bin/page_screenshots build/tests/save/save_screenshots build/bin/multifile_screenshots; do
    QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$program" docs/guide
done

# The report is made beside a copy of the example, so that its paths are short; Chromium runs without its sandbox,
# which it refuses as root, on a page of our own that fetches nothing.
report="$XDG_RUNTIME_DIR/report"
mkdir "$report"
cp res/examples/damaged.zip "$report/"
(cd "$report" && "$OLDPWD/build/src/cli/zip-repair-cli" extract -q --report-format html damaged.zip) || [ $? -eq 1 ]
HOME="$report" chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1000,1150 \
    --screenshot="$PWD/docs/guide/html-report.png" "file://$report/damaged_extract-report.html" 2>/dev/null
