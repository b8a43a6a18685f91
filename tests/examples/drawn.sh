#!/usr/bin/env bash
# drawn.sh [--printed] RUN-ARGUMENT... -- TEXT...: shows a definition through scripts/run, as a metafile or with
# --printed on the PostScript printer, and checks what it draws: every text given must be there, and in a metafile no
# two texts may cover each other. RV_VIEWER names the viewer and RV_DRAWN_TEXTS the program that reads metafiles.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"

printed=no
[[ ${1:-} != --printed ]] || { printed=yes && shift; }
run=()
while (($#)) && [[ $1 != -- ]]; do
    run+=("$1") && shift
done
(($#)) && shift
mkdir -p "$cache"
output=$(mktemp -d "$cache/drawn.XXXXXX")
trap 'rm -rf "$output"' EXIT

if [[ $printed == yes ]]; then
    need_packages ghostscript poppler-utils
    "$root/scripts/run" "${run[@]}" --print "$output/picture.ps"
    # Ghostscript keeps the spacing of a letter, but spells a page printed in landscape one letter a line, which the
    # text of a PDF keeps together; a text may be found in either. A blank may come out as a no-break space.
    ps2pdf "$output/picture.ps" "$output/picture.pdf"
    text=$({ gs -q -sDEVICE=txtwrite -o - "$output/picture.ps" && pdftotext -layout "$output/picture.pdf" -; } |
        tr -s '\302\240 ' '  ')
    for expected in "$@"; do
        grep -qF -- "$expected" <<<"$text" || { echo "not printed: $expected" && echo "$text" | head -40 && exit 1; }
    done
    exit 0
fi
"$root/scripts/run" "${run[@]}" --save-as "$output/picture.wmf"
path=$(realpath "$output/picture.wmf")
"$root/scripts/lib/run-isolated" "$RV_DRAWN_TEXTS" "Z:${path//\//\\}" "$@"
