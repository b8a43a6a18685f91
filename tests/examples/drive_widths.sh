#!/usr/bin/env bash
# A generated grid of a table of `text` columns, on a display of its own: a text column that the viewer narrowed to
# what it holds keeps the width that the user drags its border to when the rows are retrieved again. Each width is
# read from the rows saved as a metafile through the File menu. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program
# that reads its windows and RV_DRAWN_TEXTS the one that reads metafiles.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

sqlite3 -bail "$scratch/wide.db" "create table wide(year integer, country text, note text);
    insert into wide values (1960, 'Burundi', 'a note'), (1961, 'Central African Republic', 'another note');"
# note_left NAME: File, Save rows as... NAME.wmf, and prints where the first note is drawn from, in pixels of the view.
note_left() {
    local before typed="Z:${scratch//\//\\}\\$1.wmf"
    before=$(status_of select)
    keys_to select alt+f s
    wait_for_active 'Save rows as' >/dev/null
    type_to 'Save rows as' "$typed"
    wait_for_active 'Save rows as' "$(regex_quote "$typed")" >/dev/null
    keys_to 'Save rows as' Return
    wait_for_status_change select "$before" >/dev/null
    RV_TEXTS_MAY_TOUCH=1 wine "$RV_DRAWN_TEXTS" "$typed" | tr -d '\r' | sed -nE 's/^\(([0-9]+), .*\) a note$/\1/p'
}

start_viewer select --connect "DRIVER=SQLite3;Database=$scratch/wide.db" --sql "select year, country, note from wide" \
    --style "style(type=grid)"
wait_for_status select 'Retrieved 2 rows' >/dev/null
narrowed=$(note_left narrowed)
# The border of the Country heading stands just left of the notes; the frame's edge and caption come before the view.
place=$(window_texts --place select)
border=(${place% *} ${place#* }) && border[0]=$((border[0] + 4 + narrowed - 3)) && border[1]=$((border[1] + 52))
xdotool mousemove "${border[@]}" mousedown 1 mousemove $((border[0] + 50)) "${border[1]}" \
    mousemove $((border[0] + 100)) "${border[1]}" mouseup 1
keys_to select F5
wait_for_status select 'Retrieved 2 rows' >/dev/null
dragged=$(note_left dragged)
close_viewer
tr -d '\r' <"$scratch/output"
echo "the notes start at $narrowed pixels, and at $dragged once the border was dragged and the rows retrieved again"
[[ -n $narrowed && -n $dragged ]] && ((dragged >= narrowed + 80)) ||
    { echo "the Country column did not keep the width that it was dragged to" >&2 && exit 1; }
