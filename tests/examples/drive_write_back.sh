#!/usr/bin/env bash
# Two viewers on one PostgreSQL table, worked with real key presses and clicks on a display of their own, where a
# write-back meets what gets in its way: unsaved changes before a retrieve, a delete of a row that another changed, a
# key change that another's change refuses, a row that another holds locked, a deadlock, a connection killed and a
# server stopped and started again, and on SQLite a file locked, one that cannot be written, one renamed in either journal mode and one deleted. Each message box must stand over its
# own viewer and name it, show every word whole, say which row by its key, and fit its cause; after a lost connection the viewer must connect again, say so, and write what is pending once. The
# database must have had each change once. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that reads its
# windows; with RV_DRIVE_PICTURES naming a folder, pictures of the two viewers at each message box are left there.
set -euo pipefail
source "$(dirname "$0")/drive.sh"
source "$(dirname "$0")/two_viewers.sh"
pictures=viewer-write-back
"${postgres[@]}" <<'SQL'
-- While hold has a row, a commit waits, so that its connection can be lost in the middle of it.
create table hold (why text);
create function slow() returns trigger language plpgsql as $$
    begin
        if exists (select 1 from hold) then
            perform pg_sleep(60);
        end if;
        return null;
    end $$;
create constraint trigger slow after insert or update on accounts deferrable initially deferred
    for each row execute function slow();
SQL

write_accounts " tabsequence=5" first second third

# A statement that waits for a lock gives up after 3 s; the viewer connects again with the same settings. With
# RV_DRIVE_POSTGRES_DRIVER the viewers connect through that driver, such as "PostgreSQL ANSI".
connect="${RV_TEST_POSTGRES/PostgreSQL Unicode/${RV_DRIVE_POSTGRES_DRIVER:-PostgreSQL Unicode}}"
connect="$connect;ConnSettings=SET lock_timeout=3000"
# cell NAME ROW COLUMN TEXT: clicks the cell of the viewer NAME in ROW (from 1) and COLUMN (id, name or balance), and
# waits until it has the focus and shows TEXT.
cell() {
    local x
    case $3 in id) x=20 ;; name) x=100 ;; balance) x=290 ;; esac
    click_in "$1.rvd" "$x" $((54 + 20 * $2))
    at "$1" "$4"
}
# change NAME ROW COLUMN FROM TO: types TO over FROM in that cell, and leaves it.
change() {
    cell "$1" "$2" "$3" "$4"
    type_over "$1.rvd" "$5" && at "$1" "$5"
    keys_to "$1.rvd" Tab
}

open first 0
open second 360
# box NAME: the title of the message boxes of the viewer NAME.
box() { echo "RecordView viewer - $1.rvd"; }
# asked NAME PICTURE WHAT KEY PART...: the message box of the viewer NAME, come with the last keys, must stand over
# that viewer (620 by 320 pixels, the second 360 pixels from the top of the display and the others at its top), show
# every word whole and hold each PART of WHAT; it is answered with KEY. PICTURE names its picture.
asked() {
    local text place top=0
    [[ $1 != second ]] || top=360
    text=$(window_texts --dialog "$(box "$1")") || result=1
    asked_text=$text
    window_texts --fits "$(box "$1")" || result=1
    echo "and is asked: $text"
    check "the message of $3" "$text" "${@:5}"
    place=$(window_texts --place "$(box "$1")") || result=1
    ((${place% *} < 620 && ${place#* } >= top && ${place#* } < top + 320)) ||
        { echo "the message of $3 stands at $place, not over the viewer $1" >&2 && result=1; }
    picture "$2"
    keys_to "$(box "$1")" "$4" && wait_gone "$(box "$1")" || result=1
}
# told NAME PICTURE WHAT PART...: the same for a message that is answered with Return.
told() { asked "$1" "$2" "$3" Return "${@:4}"; }
# retrieved NAME: waits until the retrieve that the last keys began in the viewer NAME has ended, when the id of the
# first row has the focus. Its status line may say already what the retrieve will say, and a click before the end
# would be undone by it.
retrieved() { at "$1" 1; }
written='Written: 0 inserted, 1 updated, 0 deleted'
# third_refused EVENT PICTURE WHAT STATUS PART...: the third updates, EVENT says what it meets, its box must tell of
# WHAT with each PART, and its status line must then say STATUS.
third_refused() {
    keys_to third.rvd ctrl+s
    echo "$1"
    told third "$2" "$3" "${@:5}"
    step "and the status line says" "$(said third "$4")" || result=1
}

# A retrieve with a change not yet written asks first, as closing does.
change first 1 balance 10 11
keys_to first.rvd F5
asked first retrieve "the retrieve" Escape 'Retrieving reads the rows again and throws away the changes that are not '\
'written.' 'Write the changes to the database first?'
cell first 1 balance 11
echo "the first cancels the retrieve, and keeps its change"
keys_to first.rvd F5
asked first retrieve "the retrieve" alt+n 'Write the changes to the database first?'
retrieved first
cell first 1 balance 10
echo "and retrieves without it"
change first 1 balance 10 12
keys_to first.rvd F5
asked first retrieve "the retrieve" Return 'Write the changes to the database first?'
retrieved first
step "and writes it first" "$(said first 'Retrieved 4 rows')" || result=1
cell first 1 balance 12

# A refused delete, read again, goes back among the rows as the other left it.
change second 3 name Cy Cyril
keys_to second.rvd ctrl+s
step "the second renames row 3" "$(said second "$written")" || result=1
cell first 3 name Cy
keys_to first.rvd alt+r d ctrl+s
echo "the first deletes row 3, and updates"
told first deleted "the refused delete" $'\nA deleted row (the row with id 3) was refused:\n\n'\
$'Row changed between retrieve and update.\n\nNothing was written: every change is still to be written. Read it '\
'again as the database holds it, which gives up the delete and puts it back among the rows, or drop it, which '\
'gives up the delete too (Rows menu), then Update and commit again.' $'The statement was:\nDELETE FROM accounts'
keys_to first.rvd alt+r g
step "and reads it again" "$(said first 'A deleted row \(the row with id 3\) is back as row 4, as the database '\
'holds it; its delete was given up\.')" || result=1
cell first 4 name Cyril

# The second viewer's box stands over the second.
change first 2 balance 20 21
keys_to first.rvd ctrl+s
step "the first changes row 2" "$(said first "$written")" || result=1
change second 2 balance 20 22
keys_to second.rvd ctrl+s
echo "the second changes it too, and updates"
told second changed "the refused row" $'\nRow 2 (the row with id 2) was refused:\n\nRow changed between retrieve '\
'and update.'
keys_to second.rvd alt+r g
step "and reads it again" "$(said second 'Row 2 \(the row with id 2\) was read again from the database; its change '\
'was given up\.')" || result=1
cell second 2 balance 21

# A key change is written as a delete and an insert, and the box says that the delete was refused.
keys_to second.rvd F5
step "the second retrieves" "$(said second 'Retrieved 4 rows')" || result=1
change second 1 name Ann Anna
keys_to second.rvd ctrl+s
step "and renames row 1" "$(said second "$written")" || result=1
cell first 1 name Ann
keys_to first.rvd F5
step "the first retrieves" "$(said first 'Retrieved 4 rows')" || result=1
change second 1 name Anna Annie
keys_to second.rvd ctrl+s
# Its status line says so already, from the rename before: the change is written once the second has none.
wait_for_changes second.rvd 'No changes' >/dev/null || result=1
step "the second renames row 1 again" "$(said second "$written")" || result=1
change first 1 id 1 5
keys_to first.rvd ctrl+s
echo "the first changes its key to 5, and updates"
told first key "the refused key change" $'\nRow 1 (the row with id 1) changes its key to id 5, which is written as '\
$'a delete of the row and an insert of the new one; the database refused the delete:\n\nRow changed between '\
'retrieve and update.'
keys_to first.rvd alt+r g
step "and reads it again" "$(said first 'Row 1 \(the row with id 1\) was read again from the database; its change '\
'was given up\.')" || result=1
cell first 1 name Annie

# hold_lock NAME STATEMENTS: another session, fed on descriptor 3 through $scratch/NAME, begins a transaction and runs
# STATEMENTS, the last of which is waited for; $locker is its process.
hold_lock() {
    local last=${2##*; }
    mkfifo "$scratch/$1"
    "${postgres[@]}" <"$scratch/$1" &
    locker=$!
    exec 3>"$scratch/$1"
    echo "begin; $2" >&3
    until [[ $("${postgres[@]}" -c "select count(*) from pg_stat_activity where state = 'idle in transaction'
                                    and query like '${last%;}%'") == 1 ]]; do
        sleep 0.2
    done
}
# A row that another holds locked: the database gives up waiting, and the box says to try again later.
hold_lock locker "update accounts set name = name where id = 4;"
change first 4 balance 40 44
keys_to first.rvd ctrl+s
echo "another holds row 4 locked, and the first changes it and updates"
# A picture while it waits shows what the status line says then, which nothing can read while the window waits.
[[ -z ${RV_DRIVE_PICTURES:-} ]] || { sleep 1 && picture lock-wait; }
told first locked "the locked row" $'\nRow 4 (the row with id 4) could not be written: another user of the database '\
$'holds a lock on it, or on the whole database, and the database gave up waiting:\n\n' 'canceling statement due to '\
'lock timeout' 'Nothing was written: every change is still to be written. Try again later: Update and commit once '\
'the other user has committed or rolled back.'
step "and the status line says" "$(said first 'Row 4 is locked: try again later\. Nothing was written\.')" || result=1
echo "rollback;" >&3 && exec 3>&- && wait "$locker"
keys_to first.rvd ctrl+s
step "once the lock is gone, the first updates" "$(said first "$written")" || result=1

# retrieved_again ROW FROM TO: the second viewer, which shows FROM as the balance of ROW, retrieves over its lost
# connection, which it must make again, and then shows TO.
retrieved_again() {
    cell second "$1" balance "$2"
    keys_to second.rvd F5
    retrieved second
    step "and the second retrieves" "$(said second 'Connected again\. Retrieved 4 rows')" || result=1
    cell second "$1" balance "$3"
}

# A lost connection is made again, and what is pending written once.
change first 3 balance 30 33
"${postgres[@]}" -c "select count(pg_terminate_backend(pid)) from pg_stat_activity
                     where backend_type = 'client backend' and pid <> pg_backend_pid()" >/dev/null
keys_to first.rvd ctrl+s
step "both connections are killed, and the first updates" \
    "$(said first "Connected again\. $written")" || result=1
retrieved_again 3 30 33

change first 2 balance 21 23
"$RV_TEST_POSTGRES_SERVER" stop >/dev/null
keys_to first.rvd ctrl+s
echo "the server stops, and the first updates"
told first stopped "the stopped server" $'\nThe connection to the database was lost, and connecting again failed:' \
    'Nothing was written: every change is still to be written. Update and commit again once the database can be '\
'reached.'
step "and the status line says" "$(said first 'The connection was lost; nothing was written\.')" || result=1
"$RV_TEST_POSTGRES_SERVER" start >/dev/null
keys_to first.rvd ctrl+s
step "the server starts again, and the first updates" \
    "$(said first "Connected again\. $written")" || result=1
retrieved_again 2 21 23

# Reading a refused row again over a lost connection connects again too.
change second 4 balance 44 45
keys_to second.rvd ctrl+s
step "the second changes row 4" "$(said second "$written")" || result=1
change first 4 name Dee Deb
keys_to first.rvd ctrl+s
echo "the first renames it, and updates"
told first renamed "the refused row" $'\nRow 4 (the row with id 4) was refused:\n\nRow changed between retrieve '\
'and update.'
"${postgres[@]}" -c "select count(pg_terminate_backend(pid)) from pg_stat_activity
                     where backend_type = 'client backend' and pid <> pg_backend_pid()" >/dev/null
keys_to first.rvd alt+r g
step "both connections are killed, and the first reads it again" "$(said first 'Connected again\. Row 4 \(the row '\
'with id 4\) was read again from the database; its change was given up\.')" || result=1
cell first 4 balance 45

# A commit that its connection takes with it is written again once, on a new connection.
committing() {
    until [[ $("${postgres[@]}" -c "select count(*) from pg_stat_activity where wait_event = 'PgSleep'") == 1 ]]; do
        sleep 0.2
    done
}
"${postgres[@]}" -c "insert into hold values ('the commit waits')"
change first 1 balance 12 13
keys_to first.rvd ctrl+s
committing
"${postgres[@]}" -c "delete from hold; select count(pg_terminate_backend(pid)) from pg_stat_activity
                     where wait_event = 'PgSleep'" >/dev/null
step "the first's commit loses its connection" "$(said first "Connected again\. $written")" || result=1

"${postgres[@]}" -c "insert into hold values ('the commit waits')"
change first 1 balance 13 14
keys_to first.rvd ctrl+s
committing
"${postgres[@]}" -c "delete from hold"
"$RV_TEST_POSTGRES_SERVER" stop >/dev/null
echo "the first's commit loses its connection as the server stops"
told first commit "the lost commit" $'\nThe connection to the database was lost with the commit, and connecting again '\
'failed:' 'Nothing was written: every change is still to be written. Update and commit again once the database can '\
'be reached.'
"$RV_TEST_POSTGRES_SERVER" start >/dev/null
keys_to first.rvd ctrl+s
step "the server starts again, and the first updates" "$(said first "Connected again\. $written")" || result=1

# A refused delete that cannot be read again, since another has deleted the row since, stays deleted; the library's
# box that says why stands over its viewer too.
cell first 3 name Cyril
keys_to first.rvd alt+r d
change second 3 balance 33 34
keys_to second.rvd ctrl+s
step "the first deletes row 3, and the second changes it" "$(said second "Connected again\. $written")" || result=1
cell first 2 name Bob
keys_to first.rvd ctrl+s
echo "the first updates"
told first refused "the refused delete" $'\nA deleted row (the row with id 3) was refused:'
cell second 3 name Cyril
keys_to second.rvd alt+r d ctrl+s
step "the second deletes row 3" "$(said second 'Written: 0 inserted, 0 updated, 1 deleted')" || result=1
cell first 1 name Annie
keys_to first.rvd alt+r g
echo "the first reads its refused delete again"
told first gone "the row that is gone" 'Select error: Row changed between retrieve and reselect. The row is no longer '\
'in the database.'
step "and the status line says" "$(said first 'A deleted row was not read again; it stays deleted\.')" || result=1
keys_to first.rvd alt+r o
step "and drops it" "$(said first 'A deleted row \(the row with id 3\) was dropped with its change\.')" || result=1

# A row whose key the database filled in, and a text with characters that the code page cannot show, each refused in
# a fourth viewer, whose key is no column that the view writes: the box says what mends each, since reading the row
# again mends neither the one nor, where the edit left unclear which characters it kept, always the other.
"${postgres[@]}" <<'SQL'
create table people (id serial primary key, name varchar(30));
insert into people(name) values ('ΩΨ Co');
SQL
sed -e 's/accounts/people/g' -e 's/ key=yes update=yes)/ key=yes)/' -e '/name=balance/d' -e '/id=3 /d' \
    -e 's/select id, name, balance/select id, name/' "$scratch/first.rvd" >"$scratch/fourth.rvd"
start_viewer fourth.rvd --size 620x320 --connect "$connect" "Z:${scratch//\//\\}\\fourth.rvd"
viewers+=("$viewer")
move_window fourth.rvd 0 0
said fourth 'Retrieved 1 row' >/dev/null
cell fourth 1 name '\?\? Co'
keys_to fourth.rvd alt+r a
at fourth ''
keys_to fourth.rvd Tab && type_to fourth.rvd Eve && at fourth Eve
keys_to fourth.rvd Tab ctrl+s
step "the fourth appends a row, whose key the database fills in" \
    "$(said fourth 'Written: 1 inserted, 0 updated, 0 deleted')" || result=1
cell fourth 1 name '\?\? Co'
change fourth 2 name Eve Eva
keys_to fourth.rvd ctrl+s
echo "and renames it"
told fourth key-unknown "the row whose key is not known" "The row's key is not known: id is null in the view." \
    'Reading it again cannot find it either. Drop it with its change (Rows, Drop the refused row), which leaves it in '\
'the database as it was written, Update and commit the other changes, then Retrieve (F5), which reads it with its key.'
keys_to fourth.rvd alt+r o
step "and drops it" "$(said fourth 'Row 2 was dropped with its change\.')" || result=1
keys_to fourth.rvd F5
step "and retrieves" "$(said fourth 'Retrieved 2 rows')" || result=1
cell fourth 2 id 2
cell fourth 1 name '\?\? Co'
keys_to fourth.rvd Home Delete Tab ctrl+s
echo "the fourth takes one of two characters that it cannot show out of row 1, and updates"
told fourth stand-in "the change of a stand-in" 'The change of column name cannot be written back' \
    'Change the text again, or read the row again as the database holds it, which gives up its change (Rows menu), '\
'then Update and commit again.'
keys_to fourth.rvd alt+r g
step "and reads it again" "$(said fourth 'Row 1 \(the row with id 1\) was read again from the database; its change '\
'was given up\.')" || result=1
people=$("${postgres[@]}" -c "select string_agg(id || ' ' || name, ', ' order by id) from people")
echo "the table people holds $people"
[[ $people == '1 ΩΨ Co, 2 Eve' ]] || result=1

# A commit that reaches the server just before its connection goes: neither driver can tell it from one that did not,
# so the viewer writes the changes again, and the box of the refusal that follows says that it may be of the user's
# own change. A fifth viewer connects through a relay that, once armed, passes a COMMIT on and the server's answer
# not, and then drops the connection.
need_packages python3
cat >"$scratch/relay.py" <<'PYTHON'
import os, socket, sys, threading, time
armed, told = sys.argv[1], sys.argv[2]
def pump(source, target, watch, state):
    try:
        while (data := source.recv(65536)) and not state.get("drop"):
            commit = watch and b"COMMIT" in data.upper() and os.path.exists(armed)
            state["drop"] = commit
            target.sendall(data)
            if commit:
                os.remove(armed)
                time.sleep(1)
                break
    except OSError:
        pass
    for each in (source, target):
        each.close()
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
with open(told, "w") as port:
    port.write(str(listener.getsockname()[1]))
while True:
    client, _ = listener.accept()
    server, state = socket.create_connection(("127.0.0.1", int(sys.argv[3]))), {}
    threading.Thread(target=pump, args=(client, server, True, state), daemon=True).start()
    threading.Thread(target=pump, args=(server, client, False, state), daemon=True).start()
PYTHON
python3 "$scratch/relay.py" "$scratch/armed" "$scratch/relay-port" "$port" &
relay=$!
until [[ -s $scratch/relay-port ]]; do sleep 0.2; done
cp "$scratch/fourth.rvd" "$scratch/fifth.rvd"
start_viewer fifth.rvd --size 620x320 --connect "${connect/Port=$port/Port=$(<"$scratch/relay-port")}" \
    "Z:${scratch//\//\\}\\fifth.rvd"
viewers+=("$viewer")
move_window fifth.rvd 0 0
said fifth 'Retrieved 2 rows' >/dev/null
change fifth 2 name Eve Evelyn
touch "$scratch/armed"
keys_to fifth.rvd ctrl+s
echo "the fifth renames row 2, and its commit reaches the server as its connection goes"
told fifth own-commit "the change written again" 'Row changed between retrieve and update.' 'The connection was lost '\
'with the commit of these changes a moment before, and they were written again on a new connection. The database '\
'may have kept that commit before the connection went: then this refusal is of your own change'
kill "$relay"
people=$("${postgres[@]}" -c "select string_agg(id || ' ' || name, ', ' order by id) from people")
echo "the table people holds $people"
[[ $people == '1 ΩΨ Co, 2 Evelyn' ]] || result=1

# A deadlock: a sixth viewer, on a table of its own and with no lock_timeout, waits for a row that another holds, which
# then waits for one that the viewer holds. The other waits for longer than the viewer before it looks for a deadlock,
# so that the database gives up the viewer's side. While the viewer waits, its status line says so.
"${postgres[@]}" -c "create table ledger (id integer primary key, name varchar(30), balance integer);
                     insert into ledger values (1, 'Ann', 10), (2, 'Bob', 20), (3, 'Cy', 30), (4, 'Dee', 40)"
sed 's/accounts/ledger/g' "$scratch/first.rvd" >"$scratch/sixth.rvd"
open sixth 0 "${connect%;ConnSettings=*};ConnSettings=SET deadlock_timeout=5000"
hold_lock deadlocker "set local deadlock_timeout = 600000; update ledger set name = name where id = 2;"
change sixth 1 balance 10 16
change sixth 2 balance 20 26
keys_to sixth.rvd ctrl+s
echo "another holds row 2 locked, and the sixth changes rows 1 and 2 and updates"
until [[ $("${postgres[@]}" -c "select count(*) from pg_locks where not granted") != 0 ]]; do sleep 0.2; done
# Nothing can read the status line of a window that waits, but its picture shows it.
[[ -z ${RV_DRIVE_PICTURES:-} ]] || picture deadlock-wait
echo "update ledger set name = name where id = 1;" >&3
echo "and the other then waits for row 1"
told sixth deadlock "the deadlock" $'\nRow 2 (the row with id 2) could not be written: it met a deadlock, this '\
'write-back and another user of the database each waiting for a lock that the other held' 'deadlock detected' \
    'Nothing was written: every change is still to be written. Update and commit again, which writes them'
step "and the status line says" "$(said sixth 'Row 2 met a deadlock: write again\. Nothing was written\.')" || result=1
echo "rollback;" >&3 && exec 3>&- && wait "$locker"
keys_to sixth.rvd ctrl+s
step "and once it updates again" "$(said sixth 'Written: 0 inserted, 2 updated, 0 deleted')" || result=1
ledger=$("${postgres[@]}" -c "select string_agg(id || ' ' || balance, ', ' order by id) from ledger")
echo "the ledger holds $ledger"
[[ $ledger == '1 16, 2 26, 3 30, 4 40' ]] || result=1

# SQLite locks the whole file: a third viewer, on a SQLite copy of the table, meets another process's lock.
sqlite3 "$scratch/accounts.db" "create table accounts (id integer primary key, name varchar(30), balance integer);
    insert into accounts values (1, 'Ann', 10), (2, 'Bob', 20), (3, 'Cy', 30), (4, 'Dee', 40);
    create table writes (seq integer primary key, id integer);
    create trigger logged after update on accounts begin insert into writes(id) values (new.id); end;"
open third 0 "DRIVER=SQLite3;Database=$scratch/accounts.db;Timeout=1000"
mkfifo "$scratch/sqlite-locker"
sqlite3 "$scratch/accounts.db" <"$scratch/sqlite-locker" &
locker=$!
exec 4>"$scratch/sqlite-locker"
# The locker waits out the probe's own brief lock, which would otherwise refuse its begin for good.
echo ".timeout 60000" >&4
echo "begin immediate;" >&4
for ((tries = 0; ; ++tries)); do
    sqlite3 "$scratch/accounts.db" "begin immediate; rollback;" 2>/dev/null || break
    ((tries < 600)) || { echo "the other process never took the SQLite file's lock" && exit 1; }
    sleep 0.2
done
change third 2 balance 20 25
third_refused "another process holds the SQLite file locked, and the third changes row 2 and updates" \
    sqlite-locked "the locked file" 'Row 2 is locked: try again later\. Nothing was written\.' \
    $'\nRow 2 (the row with id 2) could not be written: another user of the '\
$'database holds a lock on it, or on the whole database, and the database gave up waiting:\n\n[SQLite]database is '\
$'locked' 'Try again later: Update and commit once the other user has committed or rolled back.'
echo "rollback;" >&4 && exec 4>&- && wait "$locker"
keys_to third.rvd ctrl+s
step "once the lock is gone, the third updates" "$(said third "$written")" || result=1

# SQLite ends the transaction by itself when it cannot write its file, and nothing may then be written outside it:
# while the file is immutable, the third's update writes none of its changes and says so; once the file can be written
# again, the next writes each change once.
change third 1 balance 10 11
change third 3 balance 30 33
as_root chattr +i "$scratch/accounts.db"
third_refused "the SQLite file cannot be written, and the third changes rows 1 and 3 and updates" \
    sqlite-immutable "the file that cannot be written" 'The commit failed; nothing was written\.' \
    'The database did not commit the changes:' \
    'disk I/O error' 'Nothing was written: every change is still to be written. Put right what the database names, '\
'a value that it refused or a file or disk that it could not write, then Update and commit again.'
# SQLite left its journal to undo what the commit began, which it cannot do either: the next update is refused at its
# first row, which is none the worse. That is a row deleted meanwhile, whose box gives that advice alone, and not the
# advice for a delete that the database refused.
cell third 4 id 4
keys_to third.rvd alt+r d
third_refused "the third deletes row 4 and updates again while the file cannot be written" \
    sqlite-immutable-row "the row in the file that cannot be written" 'A deleted row was refused; nothing was written\.' \
    'A deleted row (the row with id 4) was refused:' \
    'disk I/O error' 'Nothing was written: every change is still to be written. There is nothing to mend in the row: '\
'the database could not write its file. Update and commit again once it can.'
[[ $asked_text != *"Read it again"* && $asked_text != *"If the database could not write"* ]] ||
    { echo "the box of the deleted row gives other advice too" >&2 && result=1; }
as_root chattr -i "$scratch/accounts.db"
sqlite_writes() { sqlite3 "$scratch/accounts.db" "select group_concat(id, ', ') from (select id from writes order by seq)"; }
step "while it could not be written, the SQLite table had the writes" "$(sqlite_writes)"
[[ $(sqlite_writes) == 2 ]] || result=1
keys_to third.rvd ctrl+s
step "once the file can be written, the third updates" "$(said third 'Written: 0 inserted, 2 updated, 1 deleted')" ||
    result=1
# The status line tells of the writes before the commit, which has kept them once the third has no changes.
wait_for_changes third.rvd 'No changes' >/dev/null || result=1
sqlite=$(sqlite3 "$scratch/accounts.db" "select group_concat(id || ' ' || name || ' ' || balance, ', ') from accounts")
echo "the SQLite table holds $sqlite, written by $(sqlite_writes)"
[[ $sqlite == '1 Ann 11, 2 Bob 25, 3 Cy 33' && $(sqlite_writes) == '2, 1, 3' ]] || result=1

# Its file renamed while it is open, the third cannot write, and says that the file is gone; renamed back, it writes.
mv "$scratch/accounts.db" "$scratch/accounts-moved.db"
change third 3 balance 33 36
third_refused "the SQLite file is renamed, and the third changes row 3 and updates" \
    sqlite-moved "the renamed file" 'The database file is gone; nothing was written\.' \
    "The database file $scratch/accounts.db is gone since the viewer opened "\
'it: it was deleted, moved or renamed' 'Nothing was written: every change is still to be written. If it was moved '\
'or renamed, put it back where it was, then Update and commit again'
mv "$scratch/accounts-moved.db" "$scratch/accounts.db"
keys_to third.rvd ctrl+s
step "once the file is back, the third updates" "$(said third "$written")" || result=1
sqlite=$(sqlite3 "$scratch/accounts.db" "select group_concat(id || ' ' || name || ' ' || balance, ', ') from accounts")
echo "the SQLite table holds $sqlite, written by $(sqlite_writes)"
[[ $sqlite == '1 Ann 11, 2 Bob 25, 3 Cy 36' && $(sqlite_writes) == '2, 1, 3, 3' ]] || result=1
# In write-ahead log mode SQLite commits into the log beside the name that it opened the file by, and the file renamed
# never reads it: the third's next update is refused, and says where what it committed went and how to keep it. Put
# back beside its log, the file holds what was committed before, and takes the change.
sqlite3 "$scratch/accounts.db" "pragma journal_mode = wal" >/dev/null
change third 3 balance 36 37
keys_to third.rvd ctrl+s
step "in write-ahead log mode, the third updates" "$(said third "$written")" || result=1
wait_for_changes third.rvd 'No changes' >/dev/null || result=1
mv "$scratch/accounts.db" "$scratch/accounts-moved.db"
change third 3 balance 37 38
third_refused "the SQLite file is renamed, and the third changes row 3 and updates" \
    sqlite-moved-log "the renamed file with its log" 'The database file is gone; nothing was written\.' \
    "The database file $scratch/accounts.db is gone since the viewer opened it: it was deleted, moved or renamed. "\
"What this viewer committed before is in $scratch/accounts.db-wal beside that name" \
    "accounts.db is no longer where the connection named it" \
    "If it was moved or renamed, put it back where it was, beside $scratch/accounts.db-wal"
mv "$scratch/accounts-moved.db" "$scratch/accounts.db"
sqlite=$(sqlite3 "$scratch/accounts.db" "select balance from accounts where id = 3")
step "put back beside its log, the SQLite file holds" "$sqlite"
[[ $sqlite == 37 ]] || result=1
keys_to third.rvd ctrl+s
step "and the third updates" "$(said third "$written")" || result=1
wait_for_changes third.rvd 'No changes' >/dev/null || result=1
sqlite=$(sqlite3 "$scratch/accounts.db" "select group_concat(id || ' ' || name || ' ' || balance, ', ') from accounts")
echo "the SQLite table holds $sqlite, written by $(sqlite_writes)"
[[ $sqlite == '1 Ann 11, 2 Bob 25, 3 Cy 38' && $(sqlite_writes) == '2, 1, 3, 3, 3, 3' ]] || result=1
# Its file deleted while it is open, the third cannot write either, and makes no file of that name.
rm "$scratch/accounts.db"
change third 3 balance 38 39
third_refused "the SQLite file is deleted, and the third changes row 3 and updates" \
    sqlite-deleted "the deleted file" 'The database file is gone; nothing was written\.' \
    "The database file $scratch/accounts.db is gone since the viewer "\
'opened it' 'Nothing was written: every change is still to be written.' 'a deleted file cannot take them.'
[[ ! -e $scratch/accounts.db ]] || { echo "a file $scratch/accounts.db was made" >&2 && result=1; }

rows=$("${postgres[@]}" -c "select string_agg(id || ' ' || name || ' ' || balance, ', ' order by id) from accounts")
writes=$("${postgres[@]}" -c "select string_agg(op || ' ' || id, ', ' order by seq) from writes")
echo "the table holds $rows, written by $writes"
[[ $rows == '1 Annie 14, 2 Bob 23, 4 Dee 45' &&
    $writes == "UPDATE 1, UPDATE 3, UPDATE 2, UPDATE 1, UPDATE 1, UPDATE 4, UPDATE 3, UPDATE 2, UPDATE 4, "\
"UPDATE 1, UPDATE 1, UPDATE 3, DELETE 3" ]] || result=1
kill "${viewers[@]}" 2>/dev/null || true
tr -d '\r' <"$scratch/output"
exit $result
