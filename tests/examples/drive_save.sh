#!/usr/bin/env bash
# Saves the rows through the viewer's File menu with real key presses, on a display of its own: the library's save
# dialog must open, take a file name and write the rows with their headings in the format it offers first.
# RV_VIEWER names the viewer.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

open_viewer grid

xdotool key --window "$window" --delay 150 alt+f s
if [[ -z $(timeout 20 xdotool search --sync --onlyvisible --name '^Save As$' 2>/dev/null | head -n 1) ]]; then
    echo "File > Save rows as... did not open the save dialog" >&2
    exit 1
fi
saved=$scratch/saved.txt
xdotool type --delay 50 "Z:${saved//\//\\}" && sleep 0.5 && xdotool key Return
# The file is written in one piece once the dialog has closed.
for _ in {1..40}; do
    [[ -z $(xdotool search --onlyvisible --name '^Save As$' 2>/dev/null) && -s $saved ]] && break
    sleep 0.5
done
sleep 1
kill "$viewer" 2>/dev/null || true
# The headings, then every order of the sales database, tab-separated.
status=0
[[ $(head -n 1 "$saved" 2>/dev/null | tr -d '\r') == $'id\tordered\tname\tname\tquantity\tprice\tstatus\trush' ]] ||
    { echo "the headings are not saved" >&2 && status=1; }
rows=$(sqlite3 "$scratch/sales.db" "select count(*) from orders")
(($(wc -l <"$saved" 2>/dev/null || echo 0) == rows + 1)) || { echo "not every row is saved" >&2 && status=1; }
grep -qP '^1001\t2024-01-10\tJuniper Clinic\tTask chair\t12\t189.50\tP\tY\r?$' "$saved" ||
    { echo "the first order is not saved as it is" >&2 && status=1; }
tr -d '\r' <"$scratch/output"
exit $status
