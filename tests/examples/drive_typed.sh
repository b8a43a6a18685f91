#!/usr/bin/env bash
# A text typed into a cell of the grid example, and the cell not left, worked with real key presses on a display of
# its own: it counts as a change on the status bar, Ctrl+S writes it, F5, File, Exit and closing the window ask about
# it first, Escape gives it up, and a text that the column refuses stops each of them with the column's validation
# message. A trigger counts what reaches the table. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that reads
# its windows; with RV_DRIVE_PICTURES naming a folder, pictures of the typed text and of each message box are left
# there.
set -euo pipefail
source "$(dirname "$0")/drive.sh"
pictures=viewer-typed
query() { sqlite3 -bail -cmd ".timeout 10000" "$scratch/sales.db" "$1"; }
query "create table writes (id integer);
    create trigger counted after update on orders begin insert into writes values (new.id); end;"

result=0
failed() { echo "$1" >&2 && result=1; }
# holds WHAT: order 1001 must hold the quantity WHAT, written as many times as there are writes since the start.
holds() {
    local now
    now=$(query "select quantity || ', written ' || (select count(*) from writes) || ' times'
                   from orders where id = 1001")
    echo "order 1001 holds $now"
    [[ $now == "$1" ]] || failed "order 1001 holds $now, not $1"
}
box='RecordView viewer - grid.rvd'
# asked PICTURE KEY PART...: the message box that the last keys opened must say each PART, show every word whole and
# stand in the middle of the viewer, the library's box as much as the viewer's; it is answered with KEY. PICTURE names
# its picture.
asked() {
    local text part middle viewer_middle
    text=$(window_texts --dialog "$box") || result=1
    window_texts --fits "$box" || result=1
    middle=$(window_texts --middle "$box") || result=1
    viewer_middle=$(window_texts --middle grid.rvd) || result=1
    # Halving an odd width or height may put them a pixel apart.
    ((${middle% *} - ${viewer_middle% *} <= 1 && ${viewer_middle% *} - ${middle% *} <= 1 &&
        ${middle#* } - ${viewer_middle#* } <= 1 && ${viewer_middle#* } - ${middle#* } <= 1)) ||
        failed "the message box stands with its middle at $middle, not at the viewer's middle, $viewer_middle"
    picture "$1"
    shift
    echo "and is asked: $text"
    for part in "${@:2}"; do
        [[ $text == *"$part"* ]] || failed "the message does not say \"$part\""
    done
    keys_to "$box" "$1" && wait_gone "$box" || result=1
}
question='Write the changes to the database first?'
refusal='The quantity must be at least 1.'
# quantity TEXT: clicks the quantity of order 1001, the first row, and waits until it shows TEXT.
quantity() {
    click_in grid.rvd 440 79
    wait_for_active grid.rvd "$1" >/dev/null
}
# typed TEXT: types TEXT over what the cell that has the focus shows, and does not leave the cell.
typed() { type_over grid.rvd "$1" && wait_for_active grid.rvd "$1" >/dev/null; }

open_viewer grid
quantity 12
typed 15
step "15 is typed over the quantity 12" "$(wait_for_changes grid.rvd '1 changed, 0 deleted')" || result=1
picture typed
keys_to grid.rvd ctrl+s
step "Ctrl+S" "$(wait_for_status grid.rvd 'Written: 0 inserted, 1 updated, 0 deleted')" || result=1
wait_for_changes grid.rvd 'No changes' >/dev/null || result=1
holds '15, written 1 times'

typed 16
wait_for_changes grid.rvd '1 changed, 0 deleted' >/dev/null || result=1
keys_to grid.rvd Escape
wait_for_active grid.rvd 15 >/dev/null
step "16 is typed, and Escape gives it up" "$(wait_for_changes grid.rvd 'No changes')" || result=1

typed 17
keys_to grid.rvd F5
echo "17 is typed, and F5"
asked retrieve Escape 'Retrieving reads the rows again and throws away the changes that are not written.' "$question"
step "keeps it once cancelled" "$(wait_for_active grid.rvd 17)" || result=1
wait_for_changes grid.rvd '1 changed, 0 deleted' >/dev/null || result=1
keys_to grid.rvd F5
asked retrieve-again alt+n "$question"
step "and retrieves without it" "$(wait_for_status grid.rvd 'Retrieved .*')" || result=1
wait_for_changes grid.rvd 'No changes' >/dev/null || result=1
holds '15, written 1 times'

# The column refuses 0: each command stops at the column's message, and the text stays in the cell to be mended.
quantity 15
typed 0
# refused KEY...: the keys, after which the column's message must show, and the grid take keys again with 0 in its cell.
refused() {
    keys_to grid.rvd "$@"
    echo "0 is typed, and $*"
    asked "refused-$1" Return "$refusal"
    wait_for_active grid.rvd 0 >/dev/null || failed "after $* the grid does not take keys with 0 in its cell"
}
refused F5
said=$(status_of grid.rvd)
[[ $said =~ ^Retrieved\ [0-9]+\ rows$ ]] || failed "after F5 the status line says $said"
refused ctrl+s
# The status line tells once the box has closed and the grid is active again.
step "and the status line says" "$(wait_for_status grid.rvd 'The value typed was refused; nothing was written\.')" ||
    result=1
refused alt+f x
holds '15, written 1 times'

typed 18
keys_to grid.rvd alt+f x
echo "18 is typed, and File, Exit"
asked exit Return "$question"
wait "$viewer" || failed "the viewer ended with a failure"
holds '18, written 2 times'

open_viewer grid
quantity 18
typed 19
keys_to grid.rvd alt+F4
echo "19 is typed, and the window is closed"
asked close alt+n "$question"
wait "$viewer" || failed "the viewer ended with a failure"
holds '18, written 2 times'
tr -d '\r' <"$scratch/output"
exit $result
