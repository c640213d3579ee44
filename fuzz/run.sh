#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on a scratch copy of its seed corpus and of the inputs
# of earlier findings, so that the committed corpus does not grow.
#
#   fuzz/run.sh TARGET SECONDS [BUILD_DIR]
#
# TARGET is number_parser, settings, template_read, template_checksum, template_patch,
# template_decode, morse, cli or trace (the template_ targets share the corpus and dictionary of
# "template"); BUILD_DIR (default: build-fuzz beside fuzz/) is a build configured with
# WENDALUX_FUZZ=ON. Extra libFuzzer flags may be given
# in FUZZ_FLAGS; FUZZ_CORPUS_OUT names a folder that receives the grown corpus. On a finding the
# input is kept in BUILD_DIR/fuzz-findings/TARGET and the exit status is not 0. The last line is
# a summary: executions, coverage, corpus size.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 TARGET SECONDS [BUILD_DIR]" >&2
    exit 2
fi
target=$1
seconds=$2
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
build_dir=$(cd "${3:-$fuzz_dir/../build-fuzz}" && pwd)
binary=$build_dir/fuzz/fuzz_$target
if [[ ! -x $binary ]]; then
    echo "$binary not built (configure with -DWENDALUX_FUZZ=ON and build it)" >&2
    exit 2
fi

# The template's targets read one input format and share its seeds and findings.
corpus=$target
if [[ $target == template_* ]]; then
    corpus=template
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/wendalux-fuzz-$target.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/findings"
cp "$fuzz_dir/corpus/$corpus/"* "$work/corpus/"
if compgen -G "$fuzz_dir/regressions/$corpus/*" >/dev/null; then
    cp "$fuzz_dir/regressions/$corpus/"* "$work/corpus/"
fi

# The trace target's memory is bounded by its records, not by the simulated time: a single
# allocation over 64 MB is a finding.
rss_limit=2048
case $target in
    trace) rss_limit=512 ;;
esac
flags=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb="$rss_limit" -print_final_stats=1
       -artifact_prefix="$work/findings/")
case $target in
    template_*) flags+=(-max_len=16384) ;;
    cli) flags+=(-max_len=4096) ;;
    trace) flags+=(-max_len=16384 -malloc_limit_mb=64) ;;
esac
if [[ -f $fuzz_dir/$corpus.dict ]]; then
    flags+=(-dict="$fuzz_dir/$corpus.dict")
fi

status=0
# shellcheck disable=SC2086 # FUZZ_FLAGS is a list of flags
"$binary" "${flags[@]}" ${FUZZ_FLAGS:-} "$work/corpus" 2>&1 | tee "$work/log" || status=$?

if compgen -G "$work/findings/*" >/dev/null; then
    mkdir -p "$build_dir/fuzz-findings/$target"
    cp "$work/findings/"* "$build_dir/fuzz-findings/$target/"
    echo "fuzz $target: finding kept in $build_dir/fuzz-findings/$target" >&2
    [[ $status -ne 0 ]] || status=1
fi

if [[ -n ${FUZZ_CORPUS_OUT:-} ]]; then
    mkdir -p "$FUZZ_CORPUS_OUT"
    cp "$work/corpus/"* "$FUZZ_CORPUS_OUT/"
fi

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n1)
last=$(grep -E '^#[0-9]+' "$work/log" | tail -n1 || true)
coverage=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\).*/cov \1, ft \2, corpus \3/p' \
    <<<"$last")
echo "fuzz $target: ${seconds}s, ${executions:-?} executions, ${coverage:-no coverage line}," \
    "exit status $status"
exit "$status"
