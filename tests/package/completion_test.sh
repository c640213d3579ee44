#!/usr/bin/env bash
# The bash completion of wendalux-cli, made from its option and command tables at build time, run
# as bash runs it:
# the script is sourced and its function called with COMP_WORDS and COMP_CWORD set, in a folder
# with a few files and directories.
#  - Completing "-" offers exactly the options of wendalux-cli --help (read here with grep, not
#    with tools/help_pages), so the list cannot drift from the help.
#  - Each option whose value the help calls DATEI completes file names, VERZ directories, and
#    numbers or text nothing; the command word inspect is offered and then takes a file.
#
#   completion_test.sh WENDALUX_CLI COMPLETION_SCRIPT
set -uo pipefail
program=$(realpath "$1")
script=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p daten/unter dokumente
touch Wendalux.hex Wendalux.txt init.txt daten/a.hex

# shellcheck source=/dev/null
source "$script" || exit 1

# complete WORD...: the completions of the last word, one per line, sorted.
complete_words() {
    COMP_WORDS=(wendalux-cli "$@")
    COMP_CWORD=$#
    COMP_LINE="wendalux-cli $*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _wendalux_cli
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

failures=0
passed=0
expect() {
    local description=$1 expected=$2
    shift 2
    local actual
    actual=$(complete_words "$@" | tr '\n' ' ' | sed 's/ $//')
    if [[ $actual == "$expected" ]]; then
        passed=$((passed + 1))
    else
        echo "FAIL: $description: wendalux-cli $* <TAB>"
        echo "      expected: $expected"
        echo "      actual:   $actual"
        failures=$((failures + 1))
    fi
}

help=$("$program" --help) || {
    echo "FAIL: $program --help"
    exit 1
}
# The help's entry lines: options with the name of their value.
entries=$(grep -E '^ {1,8}-' <<<"$help" | sed -E 's/  +[^ -].*$//; s/^ +//')
options=$(tr ',' '\n' <<<"$entries" | sed -E 's/^ +//; s/[ =].*//' | grep -vx -- '--' | sort)
expect "every option of --help" "$(tr '\n' ' ' <<<"$options" | sed 's/ $//')" -
expect "long options" "$(grep -- '^--' <<<"$options" | tr '\n' ' ' | sed 's/ $//')" --

files="Wendalux.hex Wendalux.txt daten dokumente init.txt"
directories="daten dokumente"
# Every option with a value, as the help names it: DATEI completes files, VERZ directories,
# anything else nothing.
while IFS= read -r entry; do
    value=${entry##* }
    [[ $entry == *" "* ]] || continue
    for name in $(tr ',' '\n' <<<"${entry% *}" | sed -E 's/^ +//'); do
        case "$value" in
            *DATEI*) expect "$name takes a file" "$files" "$name" "" ;;
            *VERZ*) expect "$name takes a directory" "$directories" "$name" "" ;;
            *) expect "$name takes no file" "" "$name" "" ;;
        esac
    done
done < <(grep -E ' [A-Z]+$' <<<"$entries")
[[ $(grep -c DATEI <<<"$entries") -ge 2 && $(grep -c VERZ <<<"$entries") -ge 1 ]] || {
    echo "FAIL: the help names no DATEI or VERZ options"
    failures=$((failures + 1))
}

expect "the command word" "inspect simulate" ""
expect "the command word after options" "inspect" -n --frequency 10 -C daten "in"
expect "the file of inspect" "Wendalux.hex Wendalux.txt" inspect "Wendal"
expect "the file of inspect after an option with a value" "daten/a.hex daten/unter" \
    -C daten inspect "daten/"
expect "options after the file of inspect" "--expect-current" inspect a.hex --expect
expect "nothing after the file of inspect" "" inspect a.hex ""
expect "a file after --opt=" "Wendalux.hex Wendalux.txt" --output = "Wen"
expect "a file or folder after --opt=" "daten" --template = "dat"
expect "a directory of -C" "daten/unter" -C "daten/"
expect "a directory attached to -C" "-Cdaten -Cdokumente" "-Cd"
expect "bundled flags before -C" "daten dokumente" -nC ""
expect "an abbreviated long option takes its value" "init.txt" --sett "i"
expect "after --, a file" "Wendalux.hex Wendalux.txt" inspect -- "Wendalux."

if ((failures > 0)); then
    echo "completion: $passed passed, $failures failed"
    exit 1
fi
echo "completion: $passed passed, 0 failed"
