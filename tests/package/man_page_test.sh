#!/usr/bin/env bash
# The man page made from a program's help tables at build time, checked against its --help:
#  - every option of the program's --help (read here with grep, not with tools/help_pages) is in
#    the page, and every option the page names (also in its hand-written sections, such as the
#    examples) is one of them, so that the page and the help cannot drift apart;
#  - the page gives the version of --version and the summary line that whatis shows (lexgrog);
#  - man formats it without a warning, as lintian checks it (skipped without man-db).
#
#   man_page_test.sh PROGRAM PAGE
set -uo pipefail
program=$1
page=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

help=$("$program" --help) || fail "$program --help did not exit with 0"
version=$("$program" --version) || fail "$program --version did not exit with 0"
name=$(basename "$program")

# Options of the help: the words that start its entry lines ("  -o, --output DATEI").
help_options=$(grep -E '^ {1,8}-' <<<"$help" | sed -E 's/^ +//; s/  .*//' | tr ',' '\n' |
    sed -E 's/^ +//; s/[ =].*//' | grep -vx -- '--' | sort -u)
# Options the page names in bold, and those in its literal example lines.
page_options=$( (grep -oE '\\fB(\\-)+[A-Za-z][A-Za-z0-9-]*' "$page" | sed 's/^\\fB//'
    sed -n '/^\.nf$/,/^\.fi$/p' "$page" | grep -oE '(^| )(\\-)+[A-Za-z][A-Za-z0-9\\-]*' |
        sed 's/^ //') | sed 's/\\-/-/g' | sort -u)

[[ -n $help_options ]] || fail "no options found in $name --help"
missing=$(comm -23 <(echo "$help_options") <(echo "$page_options"))
[[ -z $missing ]] || fail "options of --help missing from the page:" $missing
unknown=$(comm -13 <(echo "$help_options") <(echo "$page_options"))
[[ -z $unknown ]] || fail "the page names options that --help does not know:" $unknown

grep -qF "\"$version\"" "$page" || fail "the page does not give the version '$version'"
head -n 12 "$page" | grep -q '^\.TH ' || fail "no .TH line"

if command -v lexgrog >/dev/null; then
    whatis=$(lexgrog "$page") || fail "lexgrog finds no name section"
    [[ $whatis == *"\"$name - "* ]] || fail "whatis line: $whatis"
fi

if command -v man >/dev/null; then
    # As lintian runs it (check Documentation/Manual): warnings on standard error.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns: $warnings"
else
    echo "man is not installed: formatting not checked"
fi

if ((failures > 0)); then
    exit 1
fi
echo "$page: every option of $name --help, version, whatis line, no formatter warning"
