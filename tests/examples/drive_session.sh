#!/usr/bin/env bash
# Changes that are not written, worked with real key presses and clicks on a display of their own, on SQLite and through
# both PostgreSQL drivers, where the viewer is left or the rows are shown or read again by other ways than its own
# commands: the end of the Windows session (wineboot --end-session on the viewer's prefix) asks as closing the window
# does, and Cancel keeps the session, while one that lets nobody ask has nothing written and is told what was not;
# print preview, from the View menu and from the form's own Preview button, takes the text typed into the current cell
# first; the form's Retrieve button asks before it throws changes away, and after its Save button the counts are true;
# a text typed into a field of the letter counts as a change, and Ctrl+S writes it; a write-back that finds nothing to
# write says so. Triggers count what reaches each table. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that
# reads its windows; with RV_DRIVE_PICTURES naming a folder, pictures of each question and preview are left there.
set -euo pipefail
source "$(dirname "$0")/drive.sh"
start_postgres
guard_run
pictures=viewer-session
port=${RV_TEST_POSTGRES#*Port=} && port=${port%%;*}
psql_on() { psql -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U recordview -d "$1" "${@:2}"; }
for database in unicode ansi; do
    psql_on postgres -c "create database $database"
    psql_on "$database" -f "$root/examples/sales.sql"
    psql_on "$database" <<'SQL'
create table writes (tab text, id integer);
create function counted() returns trigger language plpgsql as $$
    begin
        insert into writes values (tg_table_name, new.id);
        return null;
    end $$;
create trigger counted after update on orders for each row execute function counted();
create trigger counted after update on customers for each row execute function counted();
create function refused() returns trigger language plpgsql as $$
    begin
        raise exception 'This note is refused.';
    end $$;
create trigger refused before update on orders for each row when (new.note = 'Refuse me')
    execute function refused();
SQL
done
# The form, with its Retrieve button's action an expression, whose value in the pressed row is 2.
mkdir "$scratch/expressed"
sed 's/name=b_retrieve text="&Retrieve" action="2"/name=b_retrieve text="\&Retrieve" action="0~tif(1 > 0, 2, 0)"/' \
    "$root/examples/definitions/form.rvd" >"$scratch/expressed/form.rvd"
grep -q 'action="0~tif' "$scratch/expressed/form.rvd"
sqlite3 -bail "$scratch/sales.db" <<'SQL'
create table writes (tab text, id integer);
create trigger orders_counted after update on orders begin insert into writes values ('orders', new.id); end;
create trigger customers_counted after update on customers begin insert into writes values ('customers', new.id); end;
create trigger refused before update on orders when new.note = 'Refuse me' begin select raise(abort, 'This note is refused.'); end;
SQL

result=0
failed() { echo "$1" >&2 && result=1; }
# query SQL: what the database of the connection being tried answers.
query() {
    case $connection in
    SQLite) sqlite3 -bail -cmd ".timeout 10000" "$scratch/sales.db" "$1" ;;
    *Unicode) psql_on unicode -c "$1" ;;
    *) psql_on ansi -c "$1" ;;
    esac
}
# holds TABLE ID COLUMN TEXT: that row's COLUMN must hold TEXT, written to TABLE as many times as there are writes.
holds() {
    local now
    now=$(query "select $3 || ', written ' || (select count(*) from writes where tab = '$1') || ' times'
                   from $1 where id = $2")
    echo "$1 $2 holds $now"
    [[ $now == "$4" ]] || failed "on $connection $1 $2 holds $now, not $4"
}
# open NAME: opens the viewer on the example NAME over the database being tried, and waits for its rows.
open() {
    local definition
    definition=$(realpath "${definitions:-$root/examples/definitions}/$1.rvd")
    start_viewer "$1.rvd" --connect "$connect" "Z:${definition//\//\\}"
    wait_for_status "$1.rvd" 'Retrieved .*' >/dev/null
    name=$1 box="RecordView viewer - $1.rvd"
}
# asked PICTURE KEY PART...: the viewer's question that the last keys or clicks brought must say each PART; it is
# answered with KEY.
asked() {
    local text part
    text=$(window_texts --dialog "$box") || result=1
    picture "$1-${connection// /-}"
    echo "and is asked: ${text//$'\n'/ }"
    for part in "${@:3}"; do
        [[ $text == *"$part"* ]] || failed "the question does not say \"$part\""
    done
    keys_to "$box" "$2" && wait_gone "$box" || result=1
}
# ended: the viewer must have ended, and well.
ended() { wait "$viewer" || failed "the viewer ended with a failure"; }
changes() { wait_for_changes "$name.rvd" "$1" >/dev/null || failed "the counts do not say $1"; }
question='Write the changes to the database first?'

# end_session KEY [PART...]: ends the Windows session of the viewer's prefix, as logging off does, and answers the
# viewer's question with KEY. Wine says that it waits for the viewer, in a box of its own that takes the keys, so the
# question is clicked first. Sets $ending to wineboot's exit status.
end_session() {
    local place waiting
    wineboot --end-session </dev/null &>>"$scratch/output" &
    waiting=$!
    window_texts --dialog "$box" >/dev/null || result=1
    wait_shown 'Waiting for Program' >/dev/null || result=1
    place=$(window_texts --place "$box")
    xdotool mousemove $((${place% *} + 80)) $((${place#* } + 10)) click 1
    asked "session-$1" "$1" 'The Windows session is ending.' "$question"
    ending=0
    wait "$waiting" || ending=$?
}

# click_asking TITLE X Y: clicks as click_in does, where the click brings a question instead of making TITLE active.
click_asking() {
    local point
    read -r -a point <<<"$(window_texts --clickable "$@")"
    xdotool mousemove "${point[0]}" "${point[1]}" click 1
}

# The grid: the quantity of order 1001, the first row.
quantity() {
    click_in grid.rvd 440 79
    wait_for_active grid.rvd "$1" >/dev/null
}
typed() { type_over "$name.rvd" "$1" && wait_for_active "$name.rvd" "$1" >/dev/null; }

for connection in SQLite "PostgreSQL Unicode" "PostgreSQL ANSI"; do
    echo "--- $connection"
    case $connection in
    SQLite) connect="DRIVER=SQLite3;Database=$scratch/sales.db" ;;
    *Unicode) connect=${RV_TEST_POSTGRES/Database=postgres/Database=unicode} ;;
    *) connect=${RV_TEST_POSTGRES/PostgreSQL Unicode/PostgreSQL ANSI} && connect=${connect/Database=postgres/Database=ansi} ;;
    esac

    open grid
    quantity 12
    typed 15
    changes '1 changed, 0 deleted'
    echo "15 is typed over the quantity 12, and the session ends"
    end_session Escape
    ((ending != 0)) || failed "the session ended although the viewer was told to keep it"
    kill -0 "$viewer" || failed "the viewer ended with the session that it kept"
    step "Cancel keeps the session, and the change" "$(wait_for_changes grid.rvd '1 changed, 0 deleted')" || result=1
    echo "the session ends again"
    end_session alt+n
    ((ending == 0)) || failed "the session did not end"
    ended
    holds orders 1001 quantity '12, written 0 times'

    open grid
    quantity 12
    typed 16
    keys_to grid.rvd Tab
    changes '1 changed, 0 deleted'
    echo "16 is typed and taken, and the session ends"
    end_session Return
    ((ending == 0)) || failed "the session did not end"
    ended
    holds orders 1001 quantity '16, written 1 times'

    # Print preview from the menu shows, and keeps, the text typed into the cell.
    open grid
    quantity 16
    typed 17
    keys_to grid.rvd alt+v v
    step "17 is typed, and View, Print preview" "$(wait_for_status grid.rvd 'Print preview')" || result=1
    changes '1 changed, 0 deleted'
    picture "preview-${connection// /-}"
    keys_to grid.rvd alt+v v
    wait_for_status grid.rvd '' >/dev/null
    keys_to grid.rvd ctrl+s
    step "back, and Ctrl+S" "$(wait_for_status grid.rvd 'Written: 0 inserted, 1 updated, 0 deleted')" || result=1
    changes 'No changes'
    holds orders 1001 quantity '17, written 2 times'
    # A text typed back to the item's value changes nothing, and the write-back says so.
    quantity 17
    typed 17
    changes '1 changed, 0 deleted'
    keys_to grid.rvd ctrl+s
    step "17 is typed over 17, and Ctrl+S" "$(wait_for_status grid.rvd 'Nothing was written: no row had changed\.')" ||
        result=1
    changes 'No changes'
    keys_to grid.rvd alt+F4
    ended
    holds orders 1001 quantity '17, written 2 times'

    # A session that ends whatever the programs answer lets nobody ask: nothing is written, and the loss is said.
    open grid
    quantity 17
    typed 18
    changes '1 changed, 0 deleted'
    said=$(window_texts --end-session grid.rvd) || result=1
    step "18 is typed, and the session ends without asking" "$said" || result=1
    [[ $said == "may end" ]] || failed "the viewer keeps a session that ends whatever it answers"
    ended
    holds orders 1001 quantity '17, written 2 times'
    unasked=$((${unasked:-0} + 1))
    told=$(grep -c "^rvview: The Windows session ended without asking, and the changes of 1 row were not written to the \
database\.$" <(tr -d '\r' <"$scratch/output")) || true
    ((told == unasked)) || failed "the viewer did not say that the change was not written"

    # The form's own buttons: Preview takes the note typed, and Retrieve asks about it.
    definitions=$scratch/expressed open form
    click_in form.rvd 300 275
    wait_for_active form.rvd '^$' >/dev/null
    type_to form.rvd 'Ring twice'
    wait_for_active form.rvd 'Ring twice' >/dev/null
    click_in form.rvd 580 59
    step "a note is typed, and the form's Preview button" "$(wait_for_changes form.rvd '1 changed, 0 deleted')" ||
        result=1
    step "the status line says" "$(wait_for_status form.rvd 'Print preview')" || result=1
    picture "form-preview-${connection// /-}"
    keys_to form.rvd alt+v v
    wait_for_status form.rvd '' >/dev/null
    keys_to form.rvd ctrl+s
    step "back, and Ctrl+S" "$(wait_for_status form.rvd 'Written: 0 inserted, 1 updated, 0 deleted')" || result=1
    holds orders 1001 note 'Ring twice, written 3 times'
    click_in form.rvd 300 275
    wait_for_active form.rvd 'Ring twice' >/dev/null
    type_over form.rvd 'Ring once' && wait_for_active form.rvd 'Ring once' >/dev/null
    click_asking form.rvd 42 59
    echo "the note is typed again, and the form's Retrieve button"
    asked retrieve-button Escape 'Retrieving reads the rows again' "$question"
    step "keeps it once cancelled" "$(wait_for_active form.rvd 'Ring once')" || result=1
    changes '1 changed, 0 deleted'
    click_asking form.rvd 42 59
    asked retrieve-button-again Return "$question"
    step "and writes it, then retrieves" "$(wait_for_status form.rvd 'Retrieved 96 rows')" || result=1
    holds orders 1001 note 'Ring once, written 4 times'
    click_in form.rvd 300 275
    wait_for_active form.rvd 'Ring once' >/dev/null
    type_over form.rvd 'Ring at the back' && wait_for_active form.rvd 'Ring at the back' >/dev/null
    changes '1 changed, 0 deleted'
    click_in form.rvd 422 59
    step "the note is typed again, and the form's Save button" \
        "$(wait_for_status form.rvd 'Written: 0 inserted, 1 updated, 0 deleted')" || result=1
    changes 'No changes'
    holds orders 1001 note 'Ring at the back, written 5 times'
    # One that the database refuses is not said to be written, nor to have been nothing.
    click_in form.rvd 300 275
    wait_for_active form.rvd 'Ring at the back' >/dev/null
    type_over form.rvd 'Refuse me' && wait_for_active form.rvd 'Refuse me' >/dev/null
    click_asking form.rvd 422 59
    echo "a note that the database refuses is typed, and the form's Save button"
    box=Orders asked save-refused Return 'This note is refused.'
    step "and the status line says" "$(wait_for_status form.rvd 'The update was refused; nothing was written\.')" ||
        result=1
    changes '1 changed, 0 deleted'
    holds orders 1001 note 'Ring at the back, written 5 times'
    keys_to form.rvd alt+F4
    asked close-refused alt+n "$question"
    ended

    # The letter: a name typed into its field is a change, which Ctrl+S writes; one too long for its column stays.
    open richtext
    xdotool mousemove 92 241 click --repeat 2 --delay 80 1
    wait_for_active richtext.rvd 'Marta Okafor' >/dev/null
    type_over richtext.rvd 'Marta Okafor of the Harbour Office' &&
        wait_for_active richtext.rvd 'Marta Okafor of the Harbour Office' >/dev/null
    keys_to richtext.rvd ctrl+s
    echo "a name too long for its column is typed into the letter, and Ctrl+S"
    box=Letters asked letter-refused Return 'does not pass validation test'
    step "keeps it" "$(wait_for_active richtext.rvd 'Marta Okafor of the Harbour Office')" || result=1
    changes '1 changed, 0 deleted'
    holds customers 1 contact "Marta Okafor, written 0 times"
    type_over richtext.rvd 'Marta Okafor-Lee' && wait_for_active richtext.rvd 'Marta Okafor-Lee' >/dev/null
    step "a name is typed into the letter" "$(wait_for_changes richtext.rvd '1 changed, 0 deleted')" || result=1
    picture "letter-${connection// /-}"
    keys_to richtext.rvd ctrl+s
    step "Ctrl+S" "$(wait_for_status richtext.rvd 'Written: 0 inserted, 1 updated, 0 deleted')" || result=1
    changes 'No changes'
    holds customers 1 contact "Marta Okafor-Lee, written 1 times"
    keys_to richtext.rvd alt+F4
    ended
done
tr -d '\r' <"$scratch/output"
exit $result
