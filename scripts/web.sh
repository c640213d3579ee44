#!/usr/bin/env bash
# Builds the offline page: one file, build/web/wendalux.html, that runs in any current browser
# opened from a disk (file://), with no server and no network. Installs what it lacks first
# (scripts/install-deps.sh page: Emscripten, fast_float, CMake, Python 3).
#
#   scripts/web.sh          writes build/web/wendalux.html
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh page

# em++ runs its optimizer under node, which finds Debian's acorn only through NODE_PATH when the
# machine's node is not Debian's own; set for the Emscripten steps alone.
emscripten_env=(env NODE_PATH=/usr/share/nodejs)
jobs=$(nproc 2>/dev/null || echo 2)
"${emscripten_env[@]}" emcmake cmake -S . -B build/web -DWENDALUX_WEB_ONLY=ON \
    -DCMAKE_BUILD_TYPE=Release
"${emscripten_env[@]}" cmake --build build/web -j"$jobs"
echo "page: build/web/wendalux.html ($(stat -c %s build/web/wendalux.html) bytes)"
