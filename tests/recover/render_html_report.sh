#!/bin/sh
# The HTML report of the example archive renders in headless Chromium: the picture is made, is not blank, and
# shows the map's colours of a verified and of a damaged entry. Skips (77) when Chromium is not installed.
# Run as: render_html_report.sh CLI EXAMPLE.zip
set -u
cli=$1
example=$2
if ! command -v chromium >/dev/null 2>&1; then
    echo "SKIP: chromium is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$example" "$work/example.zip"
"$cli" extract -q --report-format html -o "$work" "$work/example.zip"
# Chromium refuses to run as root inside its sandbox; the page is our own file, with nothing to fetch.
HOME="$work" timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1000,900 \
    --screenshot="$work/shot.png" "file://$work/example_extract-report.html" >"$work/chromium.log" 2>&1
if [ ! -s "$work/shot.png" ]; then
    echo "FAIL: no screenshot was made" >&2
    cat "$work/chromium.log" >&2
    exit 1
fi
colours=$(convert "$work/shot.png" -unique-colors txt:- | tail -n +2)
count=$(printf '%s\n' "$colours" | wc -l)
status=0
if [ "$count" -lt 20 ]; then
    echo "FAIL: the picture is blank ($count colours)" >&2
    status=1
fi
for colour in '#43A047' '#C62828'; do
    if ! printf '%s\n' "$colours" | grep -q "$colour"; then
        echo "FAIL: the map's colour $colour is not in the picture" >&2
        status=1
    fi
done
exit $status
