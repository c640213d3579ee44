#!/usr/bin/env bash
# Checks a built Debian package of Wendalux (scripts/package.sh):
#  - lintian reports no error and no warning that debian/wendalux.lintian-overrides does not
#    justify;
#  - the package holds the programs, the desktop entry, the AppStream metadata (valid under
#    appstreamcli validate), the icons (SVG and PNGs of 32, 64, 128 and 256 pixels), the man
#    pages, the bash completion, the samples and the firmware documentation, the last two
#    equal to the repository's files;
#  - the programs are stripped;
#  - apt-get install -s accepts it;
#  - the extracted wendalux-cli --version runs; the extracted wendalux answers --help and
#    --version without a display, and starts offscreen with an empty HOME, creating ~/Wendalux
#    from the packaged samples.
#
#   scripts/check-package.sh build/package/wendalux_<version>_<arch>.deb
#
# Needs lintian, appstream, binutils and the programs' shared libraries (scripts/install-deps.sh
# package run). Prints one line per check and a summary; exits 1 when a check failed.
set -uo pipefail

if [[ $# -ne 1 || ! -f $1 ]]; then
    echo "usage: $0 PACKAGE.deb" >&2
    exit 2
fi
package=$(realpath "$1")
root="$(cd "$(dirname "$0")/.." && pwd)"
version=$(sed -n 's/^project(Wendalux VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$root/CMakeLists.txt")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
# check NAME COMMAND...: runs the command, its output indented below the verdict on failure.
check() {
    local name=$1
    shift
    local output
    if output=$("$@" 2>&1); then
        echo "ok   $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name"
        sed 's/^/     /' <<<"$output"
        failed=$((failed + 1))
    fi
}

# The name: wendalux_<the version of CMakeLists.txt>_<architecture>.deb.
named_by_version() {
    local expected
    expected="wendalux_${version}_$(dpkg-deb -f "$package" Architecture).deb"
    [[ $(basename "$package") == "$expected" ]] || {
        echo "named $(basename "$package"), expected $expected"
        return 1
    }
    [[ $(dpkg-deb -f "$package" Version) == "$version" ]] ||
        echo "control file version $(dpkg-deb -f "$package" Version), expected $version"
}

lintian_clean() {
    # Errors and warnings fail; info tags are shown but do not.
    lintian --fail-on error,warning --display-info "$package"
}

# Every path point 3 of the package's purpose lists.
holds_everything() {
    local listing missing=0 path
    listing=$(dpkg-deb -c "$package" | awk '{ print $6 }' | sed 's|^\.||')
    for path in \
        /usr/bin/wendalux \
        /usr/bin/wendalux-cli \
        /usr/share/applications/wendalux.desktop \
        /usr/share/metainfo/org.wendalux.Wendalux.metainfo.xml \
        /usr/share/icons/hicolor/scalable/apps/wendalux.svg \
        /usr/share/icons/hicolor/32x32/apps/wendalux.png \
        /usr/share/icons/hicolor/64x64/apps/wendalux.png \
        /usr/share/icons/hicolor/128x128/apps/wendalux.png \
        /usr/share/icons/hicolor/256x256/apps/wendalux.png \
        /usr/share/man/man1/wendalux.1.gz \
        /usr/share/man/man1/wendalux-cli.1.gz \
        /usr/share/bash-completion/completions/wendalux-cli \
        /usr/share/wendalux/init.txt \
        /usr/share/wendalux/Wendalux.txt \
        /usr/share/doc/wendalux/firmware.md \
        /usr/share/doc/wendalux/wendalux.asm \
        /usr/share/doc/wendalux/copyright; do
        if ! grep -qxF "$path" <<<"$listing"; then
            echo "missing: $path"
            missing=1
        fi
    done
    return "$missing"
}

dpkg-deb -x "$package" "$work/root"
usr="$work/root/usr"

same_as_repository() {
    local different=0 pair
    for pair in share/wendalux/init.txt:data/init.txt share/wendalux/Wendalux.txt:data/Wendalux.txt \
        share/doc/wendalux/firmware.md:docs/firmware.md \
        share/doc/wendalux/wendalux.asm:firmware/wendalux.asm \
        share/applications/wendalux.desktop:assets/wendalux.desktop \
        share/icons/hicolor/scalable/apps/wendalux.svg:assets/wendalux.svg \
        share/icons/hicolor/256x256/apps/wendalux.png:assets/wendalux-256.png; do
        if ! cmp "$usr/${pair%%:*}" "$root/${pair#*:}"; then
            different=1
        fi
    done
    return "$different"
}

# The width and height in a PNG's header (bytes 16 to 23, big-endian).
png_size() {
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ printf "%dx%d\n", $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

icons_have_their_sizes() {
    local size wrong=0 actual
    for size in 32 64 128 256; do
        actual=$(png_size "$usr/share/icons/hicolor/${size}x${size}/apps/wendalux.png")
        if [[ $actual != "${size}x${size}" ]]; then
            echo "${size}x${size}/apps/wendalux.png is $actual"
            wrong=1
        fi
    done
    return "$wrong"
}

stripped() {
    local program sections unstripped=0
    for program in wendalux wendalux-cli; do
        sections=$(readelf -S --wide "$usr/bin/$program") || return 1
        if grep -Eq ' \.(symtab|debug_[a-z]+) ' <<<"$sections"; then
            echo "$program still has $(grep -Eo ' \.(symtab|debug_[a-z]+) ' <<<"$sections" | tr -d ' ' | tr '\n' ' ')"
            unstripped=1
        fi
    done
    return "$unstripped"
}

metainfo_valid() {
    appstreamcli validate --no-net "$usr/share/metainfo/org.wendalux.Wendalux.metainfo.xml"
}

apt_accepts() {
    apt-get install -s "$package"
}

cli_version() {
    local output
    output=$("$usr/bin/wendalux-cli" --version) || return 1
    [[ $output == "wendalux-cli $version" ]] || {
        echo "printed '$output'"
        return 1
    }
}

# --help and --version of the window with no display at all: answered before Qt starts.
window_answers_without_display() {
    local help version_line
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/wendalux" --help) ||
        return 1
    [[ $help == "Aufruf: wendalux "* ]] || {
        echo "help starts with: ${help%%$'\n'*}"
        return 1
    }
    version_line=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/wendalux" \
        --version) || return 1
    [[ $version_line == "wendalux $version" ]] || {
        echo "printed '$version_line'"
        return 1
    }
}

# The first start from the menu: empty HOME as home and working folder; the program paints its
# window once and ends (WENDALUX_QUIT_AFTER_FIRST_PAINT, see ui/first_paint_quit.h).
window_first_start() {
    local home="$work/home" name
    mkdir -p "$home"
    (cd "$home" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" QT_QPA_PLATFORM=offscreen \
        WENDALUX_QUIT_AFTER_FIRST_PAINT=1 timeout 120 "$usr/bin/wendalux") || return 1
    for name in init.txt Wendalux.txt; do
        cmp "$home/Wendalux/$name" "$root/data/$name" || return 1
    done
}

echo "== Checking $package"
check "named wendalux_${version}_<arch>.deb, version $version" named_by_version
check "lintian: no error, no unjustified warning" lintian_clean
check "holds programs, desktop entry, metainfo, icons, man pages, completion, samples, docs" \
    holds_everything
check "samples, docs, desktop entry and icons are the repository's" same_as_repository
check "icons of 32, 64, 128 and 256 pixels" icons_have_their_sizes
check "programs stripped" stripped
check "appstreamcli validate" metainfo_valid
check "apt-get install -s accepts it" apt_accepts
check "extracted wendalux-cli --version" cli_version
check "extracted wendalux --help and --version without a display" window_answers_without_display
check "extracted wendalux starts offscreen with an empty HOME and creates ~/Wendalux" \
    window_first_start

echo "package checks: $passed passed, $failed failed"
((failed == 0))
