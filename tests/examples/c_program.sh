#!/usr/bin/env bash
# Runs the C example on a fresh sales database, and reads back the rows that it changed. Where the database refuses the
# retrieve, the changes or their commit, on SQLite and on PostgreSQL, the program must print the database's reason and
# end with a failure, and must not wait for anybody to answer a message box. Where it refuses one change only, the
# other one must be written, once.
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

sqlite3 -bail "$scratch/sales.db" <"$root/examples/sales.sql"
run renamed "DRIVER=SQLite3;Database=$scratch/sales.db"
((status == 0)) || { said renamed && exit 1; }
name=$(sqlite3 "$scratch/sales.db" "select name from products where id = 1")
[[ $name == "Oak writing desk" ]] || { echo "product 1 is \"$name\" in the database" && exit 1; }
[[ $(sqlite3 "$scratch/sales.db" "select count(*) from products where name = 'Oak desk'") == 0 ]]
price=$(sqlite3 "$scratch/sales.db" "select price from products where id = 2")
[[ $price == 199.5 ]] || { echo "product 2 costs $price in the database" && exit 1; }

failures=0
# refused NAME REASON: the run NAME ended by itself with a failure, said REASON and renamed nothing.
refused() {
    local output=$scratch/$1.out
    if ((status == 0 || status == 124)) || ! grep -qF "$2" "$output" || grep -qF "is now" "$output"; then
        said "$1"
        failures=$((failures + 1))
    fi
}
# unchanged NAME VALUE: product 1 is still called "Oak desk".
unchanged() {
    [[ $2 == "Oak desk" ]] || { echo "$1: product 1 is \"$2\" in the database" && failures=$((failures + 1)); }
}

sqlite3 -bail "$scratch/frozen.db" <"$root/examples/sales.sql"
sqlite3 -bail "$scratch/frozen.db" "create trigger frozen before update on products
    begin select raise(abort, 'the products are frozen until Monday'); end"
run sqlite-trigger "DRIVER=SQLite3;Database=$scratch/frozen.db"
refused sqlite-trigger "the products are frozen until Monday"
unchanged sqlite-trigger "$(sqlite3 "$scratch/frozen.db" "select name from products where id = 1")"

# The second change is refused after the first one has run in the same transaction. Each statement that the database
# runs is counted, so that a change that the program writes twice shows.
sqlite3 -bail "$scratch/picky.db" <"$root/examples/sales.sql"
sqlite3 -bail "$scratch/picky.db" "create table changes (id integer);
    create trigger counted after update on products begin insert into changes values (new.id); end;
    create trigger picky before update on products when new.id = 2
    begin select raise(abort, 'the chairs keep their price'); end"
run sqlite-one-refused "DRIVER=SQLite3;Database=$scratch/picky.db"
# written NAME COUNT NAME1 PRICE2: the run NAME failed for the refused price, and wrote the name once.
written() {
    if ((status == 0 || status == 124)) || ! grep -qF "product 2 is left as it was" "$scratch/$1.out" ||
        ! grep -qF "the chairs keep their price" "$scratch/$1.out" || [[ $2 != 1 || $3 != "Oak writing desk" ]] ||
        [[ $4 != 189.5* ]]; then
        said "$1"
        echo "product 1 was written $2 times and is \"$3\"; product 2 costs $4"
        failures=$((failures + 1))
    fi
}
picky=(sqlite3 "$scratch/picky.db")
written sqlite-one-refused "$("${picky[@]}" "select count(*) from changes where id = 1")" \
    "$("${picky[@]}" "select name from products where id = 1")" "$("${picky[@]}" "select price from products where id = 2")"

sqlite3 -bail "$scratch/empty.db" "create table customers (id integer primary key)"
run sqlite-no-table "DRIVER=SQLite3;Database=$scratch/empty.db"
refused sqlite-no-table "no such table: products"

port=${RV_TEST_POSTGRES#*Port=} && port=${port%%;*}
postgres=(psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U recordview -d postgres)
"${postgres[@]}" >/dev/null <<'SQL'
create table products (id integer primary key, name varchar(30) not null, category varchar(20) not null,
                       price numeric(10, 2) not null);
insert into products values (1, 'Oak desk', 'Furniture', 429.00), (2, 'Task chair', 'Furniture', 189.50);
create function frozen() returns trigger language plpgsql as $$
    begin raise exception 'the products are frozen until Monday'; end $$;
create trigger frozen before update on products for each row execute function frozen();
SQL
for driver in "PostgreSQL Unicode" "PostgreSQL ANSI"; do
    run "postgres-trigger-${driver#* }" "${RV_TEST_POSTGRES/PostgreSQL Unicode/$driver}"
    refused "postgres-trigger-${driver#* }" "the products are frozen until Monday"
    unchanged "postgres-trigger-${driver#* }" "$("${postgres[@]}" -At -c "select name from products where id = 1")"
done

# A check that waits for the commit refuses the change only then.
"${postgres[@]}" >/dev/null <<'SQL'
drop trigger frozen on products;
create function checked() returns trigger language plpgsql as $$
    begin raise exception 'the products are checked at the commit'; end $$;
create constraint trigger checked after update on products deferrable initially deferred
    for each row execute function checked();
SQL
run postgres-commit "$RV_TEST_POSTGRES"
refused postgres-commit "the commit failed: ERROR: the products are checked at the commit"
unchanged postgres-commit "$("${postgres[@]}" -At -c "select name from products where id = 1")"

"${postgres[@]}" >/dev/null <<'SQL'
drop trigger checked on products;
create table changes (id integer);
create function picky() returns trigger language plpgsql as $$
    begin
        insert into changes values (new.id);
        if new.id = 2 then raise exception 'the chairs keep their price'; end if;
        return new;
    end $$;
create trigger picky before update on products for each row execute function picky();
SQL
run postgres-one-refused "$RV_TEST_POSTGRES"
written postgres-one-refused "$("${postgres[@]}" -At -c "select count(*) from changes where id = 1")" \
    "$("${postgres[@]}" -At -c "select name from products where id = 1")" \
    "$("${postgres[@]}" -At -c "select price from products where id = 2")"
((failures == 0))
