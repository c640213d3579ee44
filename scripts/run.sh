#!/usr/bin/env bash
# Builds Wendalux and starts the window in a ready working directory: run/ in the repository,
# a copy of the sample directory data/ made the first time, so that edits persist between runs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target wendalux wendalux-cli

workdir=run
if [[ ! -d "$workdir" ]]; then
    mkdir -p "$workdir"
    cp data/Wendalux.txt data/init.txt "$workdir"/
fi
cd "$workdir"
exec "../$build/ui/wendalux"
