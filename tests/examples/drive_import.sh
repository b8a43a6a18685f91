#!/usr/bin/env bash
# Imports rows through the viewer's File menu with real key presses, on a display of its own: a file that no importer
# reads must be refused with a message that names the kinds of file that can be imported, and leave the rows as they
# were. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that reads its windows.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

open_viewer grid

printf '1001\tJuniper Clinic\r\n' >"$scratch/rows.csv"
keys_to grid.rvd alt+f i
wait_for_active 'Select Import File' >/dev/null ||
    { echo "File > Import rows... did not open the import dialog" >&2 && exit 1; }
file="Z:${scratch//\//\\}\\rows.csv"
type_to 'Select Import File' "$file"
wait_for_active 'Select Import File' "$(regex_quote "$file")" >/dev/null
keys_to 'Select Import File' Return

status=0
said=$(window_texts --dialog 'RecordView viewer') || true
echo "The viewer said: $said"
window_texts --fits 'RecordView viewer' || status=1
[[ $said == *'Rows are imported only from tab-separated text (.txt) and from dBase II and III tables (.dbf)'* ]] ||
    { echo "the message does not name the kinds of file that can be imported" >&2 && status=1; }
keys_to 'RecordView viewer' Return
wait_gone 'RecordView viewer' || { echo "the message did not close" >&2 && status=1; }
close_viewer
tr -d '\r' <"$scratch/output"
exit $status
