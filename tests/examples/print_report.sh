#!/usr/bin/env bash
# Prints the report example through scripts/run on the PostScript printer and reads the pages back with Ghostscript:
# each page must carry the report's heading, and the first page its first customer. RV_VIEWER names the viewer.
# Ghostscript may write a blank between words as a no-break space.
set -euo pipefail
source "$(dirname "$0")/printed.sh"

print_example report
if ((pages < 2)); then
    echo "the report printed $pages pages, not two or more" >&2
    exit 1
fi
page_text() { gs -q -sDEVICE=txtwrite -dFirstPage="$1" -dLastPage="$1" -o - "$printed"; }
for page in $(seq 1 "$pages"); do
    grep -q 'Sales.*by.*region' <<<"$(page_text "$page")" || { echo "page $page has no heading" >&2 && exit 1; }
done
grep -q 'Birchwood.*Dental' <<<"$(page_text 1)" || { echo "page 1 lacks the first customer" >&2 && exit 1; }
echo "$pages pages printed"
