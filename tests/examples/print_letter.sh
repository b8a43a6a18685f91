#!/usr/bin/env bash
# Prints the rich-text example through scripts/run on the PostScript printer and reads each page back with
# Ghostscript, with the place of each character: the letterhead must be at the top of the page inside the top margin,
# the footer at its foot inside the bottom margin, and the letter between them. RV_VIEWER names the viewer.
set -euo pipefail
source "$(dirname "$0")/printed.sh"

print_example richtext
if ((pages != 12)); then
    echo "the letters took $pages pages, not one for each of the 12 customers" >&2
    exit 1
fi
# The lines of a page, each as its baseline in points from the top of the sheet and its text, from the top down.
page_lines() {
    gs -q -sDEVICE=txtwrite -dTextFormat=0 -dFirstPage="$1" -dLastPage="$1" -o - "$printed" |
        sed -nE 's/.*<char bbox="-?[0-9]+ (-?[0-9]+) -?[0-9]+ -?[0-9]+" c="([^"]*)"\/>.*/\1 \2/p' |
        awk '{ c = substr($0, length($1) + 2); if (c ~ /^&#x(a0|20);$/) c = " "; else if (c == "&amp;") c = "&";
               text[$1] = text[$1] c } END { for (y in text) print y, text[y] }' | sort -n
}
# Letter paper, 792 points high, with margins of 0.8 inch, 58 points, above and below.
for page in $(seq 1 "$pages"); do
    page_lines "$page" | awk -v page="$page" '
        { baseline[NR] = $1; line[NR] = substr($0, length($1) + 2) }
        END {
            fail = ""
            if (line[1] != "Alder Paper Supply" || baseline[1] <= 58 || baseline[1] >= 82)
                fail = "the letterhead is not at the top: " baseline[1] " " line[1]
            else if (line[NR] != "Alder Paper Supply, registered in Ashford.")
                fail = "the footer is not the last line: " line[NR]
            else if (baseline[NR] <= 792 * 0.85 || baseline[NR] > 792 - 58)
                fail = "the footer is not at the foot of the page, inside its margin: " baseline[NR]
            for (i = 3; i < NR && fail == ""; ++i)
                if (baseline[i] < baseline[2] + 8 || baseline[i] > baseline[NR] - 8)
                    fail = "the letter runs into the header or the footer: " baseline[i] " " line[i]
            if (fail != "") { print "page " page ": " fail > "/dev/stderr"; exit 1 }
        }'
done
echo "$pages pages, each with its header at the top and its footer at the foot"
