#!/bin/sh
# A manual page renders without a warning and names every long option that the program's --help (and each
# command's --help) lists. Run as: manual_test.sh MANUAL PROGRAM [COMMAND...]
set -u
manual=$1
program=$2
shift 2
status=0

warnings=$(groff -man -Tutf8 -ww -z "$manual" 2>&1)
if [ -n "$warnings" ]; then
    echo "FAIL: $manual renders with warnings:" >&2
    echo "$warnings" >&2
    status=1
fi

# Option names as the page's source spells them, with "\-" read as "-".
text=$(sed 's/\\-/-/g' "$manual")
check() {
    for option in $("$program" "$@" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        if ! printf '%s\n' "$text" | grep -q -e "$option"; then
            echo "FAIL: $manual does not name $option (from: $(basename "$program") $* --help)" >&2
            status=1
        fi
    done
}
check
for command in "$@"; do
    check "$command"
done
[ "$status" -eq 0 ] && echo "$(basename "$manual"): renders cleanly and names every option"
exit "$status"
