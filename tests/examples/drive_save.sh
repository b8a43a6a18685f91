#!/usr/bin/env bash
# Saves the rows through the viewer's File menu with real key presses, on a display of its own: the library's save
# dialog must open, take a file name and write the rows with their headings in the format it offers first.
# RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that reads its windows.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

open_viewer grid
before=$(status_of grid.rvd)
rows=$(sqlite3 "$scratch/sales.db" "select count(*) from orders")

keys_to grid.rvd alt+f s
wait_for_active 'Save As' >/dev/null || { echo "File > Save rows as... did not open the save dialog" >&2 && exit 1; }
saved=$scratch/saved.txt
type_to 'Save As' "Z:${saved//\//\\}"
wait_for_active 'Save As' "$(regex_quote "Z:${saved//\//\\}")" >/dev/null
keys_to 'Save As' Return
# The status line counts the rows once the file is written and closed.
said=$(wait_for_status_change grid.rvd "$before") || true
close_viewer
status=0
[[ $said == "$rows rows saved" ]] || { echo "after saving the status line says \"$said\"" >&2 && status=1; }
# The headings, then every order of the sales database, tab-separated.
[[ $(head -n 1 "$saved" 2>/dev/null | tr -d '\r') == $'id\tordered\tname\tname\tquantity\tprice\tstatus\trush' ]] ||
    { echo "the headings are not saved" >&2 && status=1; }
(($(wc -l <"$saved" 2>/dev/null || echo 0) == rows + 1)) || { echo "not every row is saved" >&2 && status=1; }
grep -qP '^1001\t2024-01-10\tJuniper Clinic\tTask chair\t12\t189.50\tP\tY\r?$' "$saved" ||
    { echo "the first order is not saved as it is" >&2 && status=1; }
tr -d '\r' <"$scratch/output"
exit $status
