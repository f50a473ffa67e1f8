#!/bin/bash
# The bash completion of zip-repair-cli: registered for the program, and offering the commands, each command's
# options (the same as its --help lists), the values of --mode, --format and --report-format (after a space or
# "="), folders after --output and .zip archives (and folders) elsewhere.
# Run as: completion_test.sh COMPLETION_FILE ZIP_REPAIR_CLI
set -u
export LC_ALL=C
completion=$1
cli=$(realpath "$2")
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$completion" || exit 1
registered=$(complete -p zip-repair-cli 2>&1)
# compopt works only while bash itself runs a completion; the offers are what is checked here.
compopt() { :; }
[[ $registered == "complete -F _zip_repair_cli zip-repair-cli" ]] || fail "complete -p: $registered"

# Completes the words of a line, the last one being completed; prints the offers sorted, space-separated.
offers() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _zip_repair_cli zip-repair-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
    local want=$1
    shift
    local got
    got=$(offers "$@")
    [[ $got == "$want" ]] || fail "'$*': offered '$got', expected '$want'"
}

# The long options a command's --help lists, plus "--" which every command takes.
help_options() {
    { "$cli" "$@" --help | grep -o -- '--[a-z][a-z-]*'; echo --; } | sort -u | tr '\n' ' ' | sed 's/ $//'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub other.zip
touch a.zip B.ZIP notes.txt pass.txt 'with space.zip' -- -odd.zip sub/inner.zip sub/vol.zip.001 sub/vol.zip.002

expect "extract repair scan" zip-repair-cli ''
expect "repair" zip-repair-cli re
expect "--help --version" zip-repair-cli --
for command in scan repair extract; do
    expect "$(help_options "$command")" zip-repair-cli "$command" --
done
expect "advanced standard" zip-repair-cli scan --mode ''
expect "json" zip-repair-cli scan --progress --format j
expect "advanced standard" zip-repair-cli scan --mode = ''
expect "json" zip-repair-cli scan a.zip --format = j
expect "other.zip sub" zip-repair-cli repair --output ''
expect "other.zip sub" zip-repair-cli extract -o ''
expect "other.zip sub" zip-repair-cli extract --output = ''
expect "pass.txt" zip-repair-cli repair --password-file pa
expect "pass.txt" zip-repair-cli extract --password-file = pa
expect "html json text" zip-repair-cli repair --report-format ''
expect "json" zip-repair-cli extract --report-format = j
expect "-odd.zip B.ZIP a.zip other.zip sub with space.zip" zip-repair-cli scan ''
expect "sub/inner.zip sub/vol.zip.001" zip-repair-cli repair --quiet sub/
expect "$(nproc)" zip-repair-cli extract --jobs ''
expect "$(nproc)" zip-repair-cli repair --jobs = ''

expect "-odd.zip" zip-repair-cli extract -- -o
expect "" zip-repair-cli unknown ''

if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "bash completion: all cases passed"
