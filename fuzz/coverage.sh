#!/usr/bin/env bash
# Source coverage of the generator's code reached by one fuzz target over a corpus (for instance
# one kept by run.sh through FUZZ_CORPUS_OUT): builds the target for coverage in its own folder,
# runs every input once and prints llvm-cov's report for core/, hexgen/ and cli/.
#
#   fuzz/coverage.sh TARGET CORPUS_DIR [BUILD_DIR]
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: $0 TARGET CORPUS_DIR [BUILD_DIR]" >&2
    exit 2
fi
target=$1
corpus=$(cd "$2" && pwd)
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$fuzz_dir/.." && pwd)
build_dir=${3:-$source_dir/build-fuzz/coverage}

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -DWENDALUX_FUZZ=ON \
    -DWENDALUX_FUZZ_COVERAGE=ON -DWENDALUX_BUILD_UI=OFF -DWENDALUX_BUILD_TESTS=OFF \
    -DWENDALUX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j2 --target "fuzz_$target" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/wendalux-coverage-$target.XXXXXX")
trap 'rm -rf "$work"' EXIT
binary=$build_dir/fuzz/fuzz_$target
LLVM_PROFILE_FILE="$work/%p.profraw" "$binary" -runs=0 "$corpus" >"$work/log" 2>&1
llvm-profdata merge -sparse "$work"/*.profraw -o "$work/merged.profdata"
llvm-cov report "$binary" -instr-profile="$work/merged.profdata" \
    "$source_dir/core" "$source_dir/hexgen" "$source_dir/cli"
