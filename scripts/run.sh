#!/usr/bin/env bash
# Builds Wendalux and starts the window in a ready working directory: run/ in the repository,
# a copy of the sample directory data/ made the first time, so that edits persist between runs.
# Installs only what building and running the window needs (scripts/install-deps.sh run), so it
# builds in build/run without the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run

build=build/run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWENDALUX_BUILD_TESTS=OFF \
    -DWENDALUX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target wendalux wendalux-cli

workdir=run
if [[ ! -d "$workdir" ]]; then
    mkdir -p "$workdir"
    cp data/Wendalux.txt data/init.txt "$workdir"/
fi
cd "$workdir"
exec "../$build/ui/wendalux"
