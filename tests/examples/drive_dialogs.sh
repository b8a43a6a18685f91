#!/usr/bin/env bash
# Opens the library's sort and filter dialogs from the viewer's View menu with real key presses, on a display of its
# own. Each dialog must open, and close again on Escape. RV_VIEWER names the viewer.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

open_viewer grid

keys() { xdotool key --window "$1" --delay 150 "${@:2}" && sleep 0.5; }
# To the window that has the focus, as a person's key presses go.
press() { xdotool key --delay 150 "$@" && sleep 0.5; }
# The window of a dialog, once it shows; nothing after the time given.
dialog() { timeout "${2:-20}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true; }
gone() {
    for _ in {1..20}; do
        [[ -z $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) ]] && return 0
        sleep 0.5
    done
    echo "the dialog \"$1\" did not close" >&2
    return 1
}

status=0
for entry in 's:Specify Sort Columns' 'f:Specify Filter'; do
    key=${entry%%:*} title=${entry#*:}
    keys "$window" alt+v "$key"
    shown=$(dialog "$title")
    if [[ -z $shown ]]; then
        echo "View > $title did not open its dialog" >&2
        status=1
        continue
    fi
    echo "View opened \"$title\""
    press Escape
    gone "$title" || status=1
done

kill "$viewer" 2>/dev/null || true
tr -d '\r' <"$scratch/output"
exit $status
