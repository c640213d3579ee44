#!/usr/bin/env bash
# Builds the Debian packages with Debian's own tools (dpkg-buildpackage, debhelper with the CMake
# build system; see debian/): a release build, stripped, its dependencies computed from the
# shared libraries, the tests without a window run on it. Installs the build dependencies first
# (scripts/install-deps.sh package).
#
#   scripts/package.sh          writes build/package/wendalux-cli_<version>_<arch>.deb (the
#                               command-line tool, no Qt), wendalux_<version>_<arch>.deb (the
#                               window, which depends on wendalux-cli) and
#                               wendalux-web_<version>_all.deb (the offline page, built with
#                               Emscripten)
#
# DEB_BUILD_OPTIONS=nocheck skips the tests (and builds with the nocheck profile, so that their
# build dependencies need not be installed). The packages are built from a copy of the source in
# build/package/, so that the source tree stays clean; the copy holds the files git knows or would
# add (or, outside git, everything but build folders), not build/ or run/. Beside the packages lie
# their debug symbols (<package>-dbgsym_<version>_<arch>.deb), the .buildinfo, the .changes and
# the build's log (build.log). Fails on a compiler warning, and when debian/changelog does not
# give the version of CMakeLists.txt's project(VERSION ...).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh package

version=$(sed -n 's/^project(Wendalux VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
changelog_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
if [[ -z $version || $version != "$changelog_version" ]]; then
    echo "package: CMakeLists.txt gives version '$version', debian/changelog '$changelog_version'" >&2
    exit 1
fi
architecture=$(dpkg-architecture -qDEB_HOST_ARCH)

output=build/package
rm -rf "$output"
source="$output/src/wendalux-$version"
mkdir -p "$source"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            if [[ -e $file || -L $file ]]; then printf '%s\0' "$file"; fi
        done |
        tar --null -T - -cf - | tar -xf - -C "$source"
else
    tar --exclude='./build*' --exclude=./run --exclude=./.git -cf - . | tar -xf - -C "$source"
fi

jobs=$(nproc 2>/dev/null || echo 2)
profiles=()
if [[ " ${DEB_BUILD_OPTIONS:-} " == *" nocheck "* ]]; then
    profiles=(-Pnocheck)
fi
(cd "$source" &&
    DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
        dpkg-buildpackage -b -us -uc "${profiles[@]}") 2>&1 | tee "$output/build.log"
# The project builds without a compiler warning; Debian's flags (-O2, _FORTIFY_SOURCE) must not
# bring one either.
warnings=$(grep -cE '^[^ :]+:[0-9]+:[0-9]+: warning: ' "$output/build.log" || true)
if ((warnings > 0)); then
    echo "package: $warnings compiler warnings in $output/build.log" >&2
    exit 1
fi
mv "$output/src"/*.deb "$output/src"/*.buildinfo "$output/src"/*.changes "$output"/
rm -rf "$output/src"

for name in wendalux-cli wendalux wendalux-web; do
    package_architecture=$architecture
    if [[ $name == wendalux-web ]]; then
        package_architecture=all
    fi
    package="$output/${name}_${version}_${package_architecture}.deb"
    if [[ ! -f $package ]]; then
        echo "package: $package was not made" >&2
        exit 1
    fi
    echo "package: $package"
done
