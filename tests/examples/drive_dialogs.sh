#!/usr/bin/env bash
# Opens the library's sort and filter dialogs from the viewer's View menu with real key presses, on a display of its
# own. Each dialog must open, and close again on Escape. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that
# reads its windows.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

open_viewer grid

status=0
for entry in 's:Specify Sort Columns' 'f:Specify Filter'; do
    key=${entry%%:*} dialog=${entry#*:}
    keys_to grid.rvd alt+v "$key"
    if ! wait_for_active "$dialog" >/dev/null; then
        echo "View > $dialog did not open its dialog" >&2
        status=1
        continue
    fi
    echo "View opened \"$dialog\""
    keys_to "$dialog" Escape
    wait_gone "$dialog" || { echo "the dialog \"$dialog\" did not close on Escape" >&2 && status=1; }
done

close_viewer
tr -d '\r' <"$scratch/output"
exit $status
