#!/usr/bin/env bash
# Saves the rows through the viewer's File menu with real key presses, on a display of its own. The save dialog opens
# on the type "Text", tab-separated, with headings; a name whose extension names another format is saved in that format
# all the same, and one whose extension names none in the type chosen. The status line says how many rows went into
# which file, in which format, naming the file from the folder that the viewer was started in, after every save alike.
# RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that reads its windows.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

status=0
failed() {
    echo "$1" >&2
    status=1
}
# save_as NAME [KEY...]: File, Save rows as..., the KEYs in the type list when there are any, NAME and Return; sets
# $said to the status line once it has changed.
save_as() {
    local before typed="Z:${scratch//\//\\}\\$1"
    before=$(status_of grid.rvd)
    said=''
    keys_to grid.rvd alt+f s
    wait_for_active 'Save rows as' >/dev/null || { failed "File > Save rows as... did not open the save dialog" && return; }
    if (($# > 1)); then
        keys_to 'Save rows as' alt+t "${@:2}" alt+n
    fi
    type_to 'Save rows as' "$typed"
    wait_for_active 'Save rows as' "$(regex_quote "$typed")" >/dev/null
    keys_to 'Save rows as' Return
    said=$(wait_for_status_change grid.rvd "$before") || true
}

cd "$scratch"
open_viewer grid
rows=$(sqlite3 "$scratch/sales.db" "select count(*) from orders")
headings=(id ordered name name quantity price status rush)

# The type left as it opens, the extension chooses.
save_as sorted.csv
[[ $said == "$rows rows saved into sorted.csv as CSV, comma-separated, with headings" ]] ||
    failed "after saving sorted.csv the status line says \"$said\""
[[ $(head -n 1 sorted.csv 2>/dev/null | tr -d '\r') == "$(printf '"%s",' "${headings[@]}" | sed 's/,$//')" ]] ||
    failed "sorted.csv does not start with the headings, comma-separated: $(head -n 1 sorted.csv 2>/dev/null)"
(($(wc -l <sorted.csv 2>/dev/null || echo 0) == rows + 1)) || failed "not every row is saved in sorted.csv"
grep -qP '^1001,2024-01-10,"?Juniper Clinic"?,"?Task chair"?,12,189.50?,"?P"?,"?Y"?\r?$' sorted.csv ||
    failed "the first order is not saved in sorted.csv as it is: $(grep '^1001' sorted.csv)"

# An extension that names no format takes the type's.
save_as saved.rows
[[ $said == "$rows rows saved into saved.rows as Text, tab-separated, with headings" ]] ||
    failed "after saving saved.rows the status line says \"$said\""
[[ $(head -n 1 saved.rows 2>/dev/null | tr -d '\r') == "$(IFS=$'\t' && echo "${headings[*]}")" ]] ||
    failed "saved.rows does not start with the headings, tab-separated"
(($(wc -l <saved.rows 2>/dev/null || echo 0) == rows + 1)) || failed "not every row is saved in saved.rows"
grep -qP '^1001\t2024-01-10\tJuniper Clinic\tTask chair\t12\t189.50\tP\tY\r?$' saved.rows ||
    failed "the first order is not saved in saved.rows as it is"

# A type that names the extension is kept: the type above Text is CSV without headings.
save_as bare.csv Up
[[ $said == "$rows rows saved into bare.csv as CSV, comma-separated, without headings" ]] ||
    failed "after saving bare.csv without headings the status line says \"$said\""
(($(wc -l <bare.csv 2>/dev/null || echo 0) == rows)) || failed "bare.csv does not hold the rows alone"
grep -qP '^1001,2024-01-10,' <(head -n 1 bare.csv 2>/dev/null) || failed "bare.csv does not start with the first order"

# A name without an extension gets the type's.
save_as plain
[[ $said == "$rows rows saved into plain.txt as Text, tab-separated, with headings" ]] ||
    failed "after saving plain the status line says \"$said\""
cmp -s plain.txt saved.rows || failed "plain.txt does not hold what saved.rows does"

# Saves into another folder name it from the viewer's all the same, the first and the next.
mkdir -p other
for name in first second; do
    save_as "other\\$name.csv"
    [[ $said == "$rows rows saved into other/$name.csv as CSV, comma-separated, with headings" ]] ||
        failed "after saving other/$name.csv the status line says \"$said\""
done
close_viewer
tr -d '\r' <"$scratch/output"
exit $status
