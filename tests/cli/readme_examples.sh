#!/usr/bin/env bash
# Runs every wendalux-cli example of the README as written, in order, in a fresh copy of the
# sample folder: data/ beside build/release/cli/wendalux-cli, as in a clone after the build. The
# examples' /tmp/ stands for a private folder. Each example must exit 0; the simulate examples
# run only where the build has the simulated board (SIMULATOR "yes").
#   readme_examples.sh README.md SOURCE_DIR BUILT_CLI SIMULATOR
set -euo pipefail
readme="$1" source_dir="$2" cli="$3" simulator="${4:-yes}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/data" "$work/data"
mkdir -p "$work/build/release/cli" "$work/out"
ln -s "$cli" "$work/build/release/cli/wendalux-cli"

examples=$(awk '/^```sh$/ {block = 1; next} /^```$/ {block = 0} block && /^build\/release\/cli\/wendalux-cli/' "$readme")
count=0
while IFS= read -r example; do
    if [[ $simulator != yes && $example == *" simulate "* ]]; then
        continue
    fi
    command="${example//\/tmp\//$work/out/}"
    if ! (cd "$work" && eval "$command" >"$work/stdout" 2>"$work/stderr"); then
        echo "README example failed: $example" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    count=$((count + 1))
done <<<"$examples"
if ((count < 6)); then
    echo "only $count wendalux-cli examples found in $readme" >&2
    exit 1
fi
echo "$count README examples ran"
