#!/usr/bin/env bash
# Two viewers on one PostgreSQL table, worked with real key presses and clicks on a display of their own. The second
# renames a row and deletes another, and commits; the first changes both rows and a third, and updates. Each refusal
# must show in a message box of the viewer, whole (which row, the database's reason, that nothing was written, what to
# do), and in short on the status line. The first must read the row that another changed again from the Rows menu, be
# told which row is gone, drop it from the Rows menu, and write the third row; then a commit that the database refuses,
# with a reason in accents and on two lines, must be told in the same way and leave the change to be written once
# mended. The database must have had each change once. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that
# reads its windows; with RV_DRIVE_PICTURES naming a folder, pictures of the two viewers at each refusal and after it
# are left there.
set -euo pipefail
source "$(dirname "$0")/drive.sh"
source "$(dirname "$0")/two_viewers.sh"
pictures=viewer-refusal
"${postgres[@]}" <<'SQL'
-- Checked at the commit, so that the database refuses the commit and not the update.
create function no_debt() returns trigger language plpgsql as $$
    begin
        if new.balance < 0 then
            raise exception E'Le solde de « % » ne peut être négatif.\nMettez-le à zéro ou plus.', new.name;
        end if;
        return null;
    end $$;
create constraint trigger no_debt after insert or update on accounts deferrable initially deferred
    for each row execute function no_debt();
SQL

write_accounts "" first second

# first_name NAME: clicks the first row's name in the viewer NAME.
first_name() {
    click_in "$1.rvd" 100 74
    at "$1" Ann
}

# The first viewer's message box, titled with its definition, unlike the second's.
box='RecordView viewer - first.rvd'
# read_box: waits until the viewer's message box shows, and prints the text of each of its controls on a line of its
# own. The box must stand over its own viewer, which is 620 by 320 pixels at the top left of the display, and show
# every word whole.
read_box() {
    window_texts --dialog "$box" || return
    window_texts --fits "$box" || return
    local place
    place=$(window_texts --place "$box") || return
    ((${place% *} < 620 && ${place#* } < 320)) ||
        { echo "the message box stands at $place, not over its viewer" >&2 && return 1; }
}
# close_box: answers the message box with Return, and waits until it has gone.
close_box() { keys_to "$box" Return && wait_gone "$box"; }

open first 0
open second 360

# told PICTURE WHAT STATUS PART...: the viewer's message box, come with the last keys, must hold each PART of WHAT; it
# is answered, and the status line must then say STATUS. PICTURE names the pictures of the box and of what follows.
told() {
    local text
    text=$(read_box) || result=1
    echo "and is told: $text"
    check "the message of $2" "$text" "${@:4}"
    picture "$1"
    close_box || result=1
    step "and the status line says" "$(said first "$3")" || result=1
    picture "$1-after"
}

first_name second
keys_to second.rvd Down && at second Bob
type_over second.rvd Bobby && at second Bobby
keys_to second.rvd Tab ctrl+s
step "the second renames row 2" "$(said second 'Written: 0 inserted, 1 updated, 0 deleted')" || result=1
first_name second
keys_to second.rvd Down Down Down && at second Dee
keys_to second.rvd alt+r d ctrl+s
step "the second deletes row 4" "$(said second 'Written: 0 inserted, 0 updated, 1 deleted')" || result=1

first_name first
keys_to first.rvd Down Tab && at first 20
type_over first.rvd 25 && at first 25
keys_to first.rvd Down && at first 30
type_over first.rvd 35 && at first 35
keys_to first.rvd Down && at first 40
type_over first.rvd 45 && at first 45
keys_to first.rvd Tab ctrl+s
echo "the first updates rows 2, 3 and 4"
told changed "the changed row" 'Row 2 was refused; nothing was written\.' \
    $'\nRow 2 (the row with id 2) was refused:\n\nRow changed between retrieve and update.\n\n'\
'Nothing was written: every change is still to be written. Read it again as the database holds it, which gives up '\
'its change, or drop it with its change (Rows menu), then Update and commit again.'\
$'\n\nThe statement was:\nUPDATE accounts SET balance = ? WHERE'
keys_to first.rvd alt+r g
step "and reads row 2 again" \
    "$(said first 'Row 2 \(the row with id 2\) was read again from the database; its change was given up\.')" ||
    result=1

keys_to first.rvd ctrl+s
echo "and updates"
told gone "the row that is gone" 'Row 4 was refused; nothing was written\.' \
    $'\nRow 4 (the row with id 4) was refused:\n\nRow changed between retrieve and update. '\
$'The row is no longer in the database.\n\nNothing was written: every change is still to be written. Drop it '\
'(Rows, Drop the refused row), then Update and commit again.'
keys_to first.rvd alt+r o
step "and drops row 4" "$(said first 'Row 4 \(the row with id 4\) was dropped with its change\.')" || result=1
keys_to first.rvd ctrl+s
step "and updates" "$(said first 'Written: 0 inserted, 1 updated, 0 deleted')" || result=1

first_name first
keys_to first.rvd Tab && at first 10
type_over first.rvd -5 && at first -5
keys_to first.rvd Tab ctrl+s
echo "the first owes 5 on row 1"
told commit "the refused commit" 'The commit failed; nothing was written\.' \
    $'\nThe database did not commit the changes:\n\n' \
    $'Le solde de « Ann » ne peut être négatif.\nMettez-le à zéro ou plus.' $'\n\nNothing was written: every change is '\
'still to be written. Put right what the database names, a value that it refused or a file or disk that it could '\
'not write, then Update and commit again.'
first_name first
keys_to first.rvd Tab && at first -5
type_over first.rvd 15 && at first 15
keys_to first.rvd Tab ctrl+s
step "and mends it, and updates" "$(said first 'Written: 0 inserted, 1 updated, 0 deleted')" || result=1
# The status line tells of the writes before the commit, which has kept them once the first has no changes.
wait_for_changes first.rvd 'No changes' >/dev/null || result=1

rows=$("${postgres[@]}" -c "select string_agg(id || ' ' || name || ' ' || balance, ', ' order by id) from accounts")
writes=$("${postgres[@]}" -c "select string_agg(op || ' ' || id, ', ' order by seq) from writes")
echo "the table holds $rows, written by $writes"
[[ $rows == '1 Ann 15, 2 Bobby 20, 3 Cy 35' && $writes == 'UPDATE 2, DELETE 4, UPDATE 3, UPDATE 1' ]] || result=1
kill "${viewers[@]}" 2>/dev/null || true
tr -d '\r' <"$scratch/output"
exit $result
