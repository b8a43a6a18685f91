#!/usr/bin/env bash
# Imports rows through the viewer's File menu with real key presses, on a display of its own: a file that no importer
# reads must be refused with a message that names the kinds of file that can be imported, and leave the rows as they
# were. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the reader of its message box.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

open_viewer grid

printf '1001\tJuniper Clinic\r\n' >"$scratch/rows.csv"
xdotool key --window "$window" --delay 150 alt+f i
if [[ -z $(timeout 20 xdotool search --sync --onlyvisible --name '^Select Import File$' 2>/dev/null | head -n 1) ]]; then
    echo "File > Import rows... did not open the import dialog" >&2
    exit 1
fi
xdotool type --delay 50 "Z:${scratch//\//\\}\\rows.csv" && sleep 0.5 && xdotool key Return

status=0
said=$(wine "$RV_WINDOW_TEXTS" --dialog 'RecordView viewer' 2>/dev/null | tr -d '\r') || true
echo "The viewer said: $said"
[[ $said == *'Rows are imported only from tab-separated text (.txt) and from dBase II and III tables (.dbf)'* ]] ||
    { echo "the message does not name the kinds of file that can be imported" >&2 && status=1; }
xdotool key Return && sleep 1
[[ -z $(xdotool search --onlyvisible --name '^RecordView viewer$' 2>/dev/null) ]] ||
    { echo "the message did not close" >&2 && status=1; }
kill "$viewer" 2>/dev/null || true
tr -d '\r' <"$scratch/output"
exit $status
