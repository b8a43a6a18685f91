#!/usr/bin/env bash
# Runs the C example on a fresh sales database, and reads back the customer and the orders that it changed in one
# transaction. Where the database refuses the retrieve, the changes or their commit, on SQLite and on PostgreSQL, the
# program must print the database's reason and end with a failure, and must not wait for anybody to answer a message
# box; a refused commit must leave everything as it was. Where it refuses one order only, for a reason that is no other
# user's change, nothing may be written either, and the program must say which order and why.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"
source "$root/scripts/lib/wine.sh"
mkdir -p "$cache"
scratch=$(mktemp -d "$cache/sales-table.XXXXXX")
trap stop_all EXIT
start_postgres
guard_run

# run NAME CONNECTION: runs the program, with its output in $scratch/NAME.out and its exit code in $status. A run that
# waits for an answer is ended after 45 seconds, with status 124.
run() {
    status=0
    timeout --foreground 45 "$root/scripts/lib/run-isolated" "$RV_SALES_TABLE" "$2" --close \
        >"$scratch/$1.out" 2>&1 || status=$?
}

# said NAME: what the run NAME printed, and how it ended.
said() {
    if ((status == 124)); then
        echo "$1: the program did not end by itself, and said:"
    else
        echo "$1: the program ended with $status, and said:"
    fi
    cat "$scratch/$1.out"
}

# customer DATABASE, note DATABASE, quantity DATABASE: what the SQLite database holds of the three changes.
customer() { sqlite3 "$1" "select contact from customers where id = 1"; }
note() { sqlite3 "$1" "select coalesce(note, '') from orders where id = 1032"; }
quantity() { sqlite3 "$1" "select quantity from orders where id = 1063"; }

# docs/c-program.md shows the table statements of the definitions of its two programs, which must be their own.
definitions=$(sed -nE 's/^ *"(.*)";?$/\1/p' "$root/examples/c/sales_table.c" "$root/examples/c/master_detail.c" |
    sed 's/\\"/"/g' | tr '\n' ' ' | tr -s ' ')
shown=0
while IFS= read -r statement; do
    shown=$((shown + 1))
    [[ $definitions == *"${statement% }"* ]] ||
        { echo "c-program.md shows a table that the program lacks: $statement" && exit 1; }
done < <(awk '/^```$/ && !inside { inside = 1; block = ""; next }
    /^```$/ && inside { inside = 0; if (block ~ /^table\(/) print block; next }
    inside { block = block $0 " " }' "$root/docs/c-program.md" | tr -s ' ')
((shown == 4)) || { echo "c-program.md shows $shown of the programs' four table statements" && exit 1; }

sqlite3 -bail "$scratch/sales.db" <"$root/examples/sales.sql"
run written "DRIVER=SQLite3;Database=$scratch/sales.db"
((status == 0)) || { said written && exit 1; }
[[ $(customer "$scratch/sales.db") == "Marta Okafor-Reyes" && $(note "$scratch/sales.db") == "Ring twice" &&
    $(quantity "$scratch/sales.db") == 2 ]] || {
    said written
    echo "the database holds: $(customer "$scratch/sales.db"), $(note "$scratch/sales.db"), $(quantity "$scratch/sales.db")"
    exit 1
}

failures=0
# refused NAME REASON: the run NAME ended by itself with a failure, said REASON and wrote nothing.
refused() {
    local output=$scratch/$1.out
    if ((status == 0 || status == 124)) || ! grep -qF "$2" "$output" || grep -qF "is now" "$output" ||
        grep -qF "now has" "$output"; then
        said "$1"
        failures=$((failures + 1))
    fi
}
# unchanged NAME CONTACT NOTE QUANTITY: the database holds the customer and the orders as they were.
unchanged() {
    [[ $2 == "Marta Okafor" && $3 == "Call before delivery" && $4 == 1 ]] ||
        { echo "$1: the database holds $2, $3, $4" && failures=$((failures + 1)); }
}

sqlite3 -bail "$scratch/frozen.db" <"$root/examples/sales.sql"
sqlite3 -bail "$scratch/frozen.db" "create trigger frozen before update on customers
    begin select raise(abort, 'the customers are frozen until Monday'); end;
    create trigger frozen_orders before update on orders
    begin select raise(abort, 'the customers are frozen until Monday'); end"
run sqlite-trigger "DRIVER=SQLite3;Database=$scratch/frozen.db"
refused sqlite-trigger "the customers are frozen until Monday"
unchanged sqlite-trigger "$(customer "$scratch/frozen.db")" "$(note "$scratch/frozen.db")" "$(quantity "$scratch/frozen.db")"

# The second order is refused after the customer and the first order have run in the same transaction. Each row that
# the database changes is counted, so that a change that the program writes twice shows.
sqlite3 -bail "$scratch/picky.db" <"$root/examples/sales.sql"
sqlite3 -bail "$scratch/picky.db" "create table changes (id integer);
    create trigger counted_customers after update on customers begin insert into changes values (new.id); end;
    create trigger counted_orders after update on orders begin insert into changes values (new.id); end;
    create trigger picky before update on orders when new.id = 1063
    begin select raise(abort, 'order 1063 has been shipped'); end"
run sqlite-one-refused "DRIVER=SQLite3;Database=$scratch/picky.db"
# pending NAME CHANGES CONTACT NOTE QUANTITY: the run NAME stopped at the refused order, said why, and left every
# change pending: the database holds no changed row.
pending() {
    if ((status == 0 || status == 124)) || ! grep -qF "nothing was written" "$scratch/$1.out" ||
        ! grep -qF "order 1063 has been shipped" "$scratch/$1.out" || grep -qF "is now" "$scratch/$1.out" ||
        grep -qF "left as it was" "$scratch/$1.out" || [[ -n $2 ]] ||
        [[ $3 != "Marta Okafor" || $4 != "Call before delivery" || $5 != 1 ]]; then
        said "$1"
        echo "the rows written were $2; the database holds $3, $4, $5"
        failures=$((failures + 1))
    fi
}
picky=(sqlite3 "$scratch/picky.db")
pending sqlite-one-refused "$("${picky[@]}" "select group_concat(id) from (select id from changes order by id)")" \
    "$(customer "$scratch/picky.db")" "$(note "$scratch/picky.db")" "$(quantity "$scratch/picky.db")"

# hold NAME CLIENT...: another process, the database's own client, runs what is written to $holder until release.
hold() {
    mkfifo "$scratch/$1.fifo"
    "${@:2}" <"$scratch/$1.fifo" >/dev/null 2>&1 &
    holding=$!
    exec {holder}>"$scratch/$1.fifo"
}
release() {
    exec {holder}>&-
    wait "$holding" || true
}
# Another process holds SQLite's lock on the whole file for longer than the program's connection waits: the program
# must say so, write nothing and give up no change; once the lock has gone, everything is written once.
sqlite3 -bail "$scratch/locked.db" <"$root/examples/sales.sql"
sqlite3 -bail "$scratch/locked.db" "create table changes (id integer);
    create trigger counted_customers after update on customers begin insert into changes values (new.id); end;
    create trigger counted_orders after update on orders begin insert into changes values (new.id); end"
changes() { sqlite3 "$scratch/locked.db" "select group_concat(id) from (select id from changes order by id)"; }
hold sqlite-locked sqlite3 "$scratch/locked.db"
# The holder waits out the probe's own brief lock, which would otherwise refuse its begin for good.
printf '.timeout 60000\nbegin immediate;\nupdate orders set note = note where id = 1063;\nselect 1;\n' >&"$holder"
for ((tries = 0; tries < 600; ++tries)); do
    sqlite3 "$scratch/locked.db" "begin immediate; rollback;" 2>/dev/null || break
    sleep 0.2
done
run sqlite-locked "DRIVER=SQLite3;Database=$scratch/locked.db;Timeout=500"
release
refused sqlite-locked "database is locked"
grep -qF "try again later" "$scratch/sqlite-locked.out" || { said sqlite-locked && failures=$((failures + 1)); }
[[ -z $(changes) ]] || { echo "sqlite-locked: the rows written were $(changes)" && failures=$((failures + 1)); }
unchanged sqlite-locked "$(customer "$scratch/locked.db")" "$(note "$scratch/locked.db")" "$(quantity "$scratch/locked.db")"
run sqlite-unlocked "DRIVER=SQLite3;Database=$scratch/locked.db;Timeout=500"
((status == 0)) && [[ $(changes) == "1,1032,1063" ]] ||
    { said sqlite-unlocked && echo "the rows written were $(changes)" && failures=$((failures + 1)); }

sqlite3 -bail "$scratch/empty.db" "create table products (id integer primary key)"
run sqlite-no-table "DRIVER=SQLite3;Database=$scratch/empty.db"
refused sqlite-no-table "no such table: customers"

port=${RV_TEST_POSTGRES#*Port=} && port=${port%%;*}
postgres=(psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U recordview -d postgres)
# held: what the server holds of the three changes.
held() {
    "${postgres[@]}" -At -F ', ' -c "select contact, (select coalesce(note, '') from orders where id = 1032),
        (select quantity from orders where id = 1063) from customers where id = 1"
}
"${postgres[@]}" >/dev/null <<'SQL'
create table customers (id integer primary key, name varchar(40) not null, contact varchar(30));
create table orders (id integer primary key, customer_id integer not null references customers,
                     quantity integer not null, note varchar(80));
insert into customers values (1, 'Alder & Finch Books', 'Marta Okafor');
insert into orders values (1032, 1, 4, 'Call before delivery'), (1063, 1, 1, null);
create function frozen() returns trigger language plpgsql as $$
    begin raise exception 'the customers are frozen until Monday'; end $$;
create trigger frozen before update on customers for each row execute function frozen();
create trigger frozen before update on orders for each row execute function frozen();
SQL
# As the tests of SQLite have it: the contact, the note of the first order and the quantity of the second.
original="Marta Okafor, Call before delivery, 1"
for driver in "PostgreSQL Unicode" "PostgreSQL ANSI"; do
    run "postgres-trigger-${driver#* }" "${RV_TEST_POSTGRES/PostgreSQL Unicode/$driver}"
    refused "postgres-trigger-${driver#* }" "the customers are frozen until Monday"
    [[ $(held) == "$original" ]] || { echo "postgres-trigger: the server holds $(held)" && failures=$((failures + 1)); }
done

# A check that waits for the commit refuses the changes only then, and all of them.
"${postgres[@]}" >/dev/null <<'SQL'
drop trigger frozen on customers;
drop trigger frozen on orders;
create function checked() returns trigger language plpgsql as $$
    begin raise exception 'the orders are checked at the commit'; end $$;
create constraint trigger checked after update on orders deferrable initially deferred
    for each row execute function checked();
SQL
run postgres-commit "$RV_TEST_POSTGRES"
refused postgres-commit "the commit failed: ERROR: the orders are checked at the commit"
[[ $(held) == "$original" ]] || { echo "postgres-commit: the server holds $(held)" && failures=$((failures + 1)); }

"${postgres[@]}" >/dev/null <<'SQL'
drop trigger checked on orders;
create table changes (id integer);
create function counted() returns trigger language plpgsql as $$
    begin insert into changes values (new.id); return new; end $$;
create trigger counted after update on customers for each row execute function counted();
create function picky() returns trigger language plpgsql as $$
    begin
        insert into changes values (new.id);
        if new.id = 1063 then raise exception 'order 1063 has been shipped'; end if;
        return new;
    end $$;
create trigger picky before update on orders for each row execute function picky();
SQL
run postgres-one-refused "$RV_TEST_POSTGRES"
pending postgres-one-refused "$("${postgres[@]}" -At -c "select string_agg(id::text, ',' order by id) from changes")" \
    "$("${postgres[@]}" -At -c "select contact from customers where id = 1")" \
    "$("${postgres[@]}" -At -c "select note from orders where id = 1032")" \
    "$("${postgres[@]}" -At -c "select quantity from orders where id = 1063")"
# Another process holds a lock on the second order for longer than the program's connection waits for a lock.
"${postgres[@]}" >/dev/null <<'SQL'
drop trigger picky on orders;
delete from changes;
create trigger counted after update on orders for each row execute function counted();
SQL
server_changes() { "${postgres[@]}" -At -c "select string_agg(id::text, ',' order by id) from changes"; }
hold postgres-locked "${postgres[@]}"
printf 'begin;\nupdate orders set note = note where id = 1063;\nselect 1;\n' >&"$holder"
# The program runs once the other process holds the row, which a busy machine may take a while to reach.
until [[ $("${postgres[@]}" -At -c "select count(*) from pg_stat_activity where state = 'idle in transaction'
                                    and query like 'select 1%'") == 1 ]]; do
    sleep 0.2
done
run postgres-locked "$RV_TEST_POSTGRES;ConnSettings=SET lock_timeout=500"
release
refused postgres-locked "lock timeout"
grep -qF "try again later" "$scratch/postgres-locked.out" || { said postgres-locked && failures=$((failures + 1)); }
[[ -z $(server_changes) ]] || { echo "postgres-locked: the rows written were $(server_changes)" && failures=$((failures + 1)); }
[[ $(held) == "$original" ]] || { echo "postgres-locked: the server holds $(held)" && failures=$((failures + 1)); }
run postgres-unlocked "$RV_TEST_POSTGRES;ConnSettings=SET lock_timeout=500"
((status == 0)) && [[ $(server_changes) == "1,1032,1063" ]] ||
    { said postgres-unlocked && echo "the rows written were $(server_changes)" && failures=$((failures + 1)); }
((failures == 0))
