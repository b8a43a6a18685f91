#!/usr/bin/env bash
# Runs the master-detail example on a fresh sales database, whose orders must refer to a customer, on SQLite and through
# both PostgreSQL drivers. The program must show each customer's own orders as it moves, write a changed order before
# it retrieves another customer's, add a customer before its order and delete the order before its customer, and
# leave the database with the one change. Every row that the database writes is counted, so that a change written
# twice, or a customer written before its orders are gone, shows.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"
source "$root/scripts/lib/wine.sh"
mkdir -p "$cache"
scratch=$(mktemp -d "$cache/master-detail.XXXXXX")
trap stop_all EXIT
start_postgres
guard_run

# docs/c-program.md walks through the program's functions, which must be the program's own, as they are written there.
program=$(<"$root/examples/c/master_detail.c")
shown=0
while IFS= read -r -d '' function; do
    shown=$((shown + 1))
    [[ $program == *"$function"* ]] || { printf 'c-program.md shows a function that the program lacks:\n%s\n' "$function" &&
        exit 1; }
done < <(awk '/^## A master and its detail/ { section = 1 }
    section && /^```c$/ { inside = 1; block = ""; next }
    inside && /^```$/ { inside = 0; if (block ~ /^static /) printf "%s%c", block, 0; next }
    inside { block = block $0 "\n" }' "$root/docs/c-program.md")
((shown == 4)) || { echo "c-program.md shows $shown of the program's functions, not 4" && exit 1; }

# What the program must print: every customer it moves to with the orders it has then, and what it did.
expected="12 customers
customer 1 has 5 orders since 2024
customer 2 has 11 orders since 2024
the first order of customer 1 is now for 5
customer 13 has 0 orders since 2024
customer 2 has 11 orders since 2024
customer 13 is added, with order 2000
customer 13 has 1 orders since 2024
customer 2 has 11 orders since 2024
customer 13 and its orders are deleted; the current customer is 2"
# The rows written, in order: the order changed, the customer and its order inserted, then deleted.
written="UPDATE orders 1032
INSERT customers 13
INSERT orders 2000
DELETE orders 2000
DELETE customers 13"

failures=0
# check NAME CONNECTION COUNTS QUERY...: runs the program, and compares what it printed and what the database holds
# after it, through the client command QUERY, with what it must.
check() {
    local name=$1 connection=$2 status=0
    timeout --foreground 60 "$root/scripts/lib/run-isolated" "$RV_MASTER_DETAIL" "$connection" --close \
        >"$scratch/$name.out" 2>&1 || status=$?
    tr -d '\r' <"$scratch/$name.out" >"$scratch/$name.said"
    "${@:3}" "select kind || ' ' || name || ' ' || id from changes order by n" >"$scratch/$name.written"
    "${@:3}" "select quantity from orders where id = 1032" >"$scratch/$name.quantity"
    if ((status != 0)) || [[ $(<"$scratch/$name.said") != "$expected" || $(<"$scratch/$name.written") != "$written" ||
        $(<"$scratch/$name.quantity") != 5 ]]; then
        echo "$name: the program ended with $status, and said:"
        cat "$scratch/$name.said"
        echo "the database wrote:"
        cat "$scratch/$name.written"
        echo "order 1032 is for $(<"$scratch/$name.quantity")"
        failures=$((failures + 1))
    fi
}

# SQLite checks foreign keys when the connection asks it to.
sqlite3 -bail "$scratch/sales.db" <"$root/examples/sales.sql"
sqlite3 -bail "$scratch/sales.db" "create table changes (n integer primary key, kind text, name text, id integer);
    create trigger order_updated after update on orders begin
        insert into changes (kind, name, id) values ('UPDATE', 'orders', old.id); end;
    create trigger order_inserted after insert on orders begin
        insert into changes (kind, name, id) values ('INSERT', 'orders', new.id); end;
    create trigger order_deleted after delete on orders begin
        insert into changes (kind, name, id) values ('DELETE', 'orders', old.id); end;
    create trigger customer_inserted after insert on customers begin
        insert into changes (kind, name, id) values ('INSERT', 'customers', new.id); end;
    create trigger customer_deleted after delete on customers begin
        insert into changes (kind, name, id) values ('DELETE', 'customers', old.id); end"
check sqlite "DRIVER=SQLite3;Database=$scratch/sales.db;FKSupport=1" sqlite3 "$scratch/sales.db"

port=${RV_TEST_POSTGRES#*Port=} && port=${port%%;*}
postgres=(psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U recordview -d postgres)
for driver in "PostgreSQL Unicode" "PostgreSQL ANSI"; do
    "${postgres[@]}" -c "drop table if exists orders, products, customers, changes cascade" 2>/dev/null
    "${postgres[@]}" -f "$root/examples/sales.sql"
    "${postgres[@]}" >/dev/null <<'SQL'
create table changes (n serial primary key, kind text, name text, id integer);
create or replace function counted() returns trigger language plpgsql as $$
    begin
        insert into changes (kind, name, id) values (tg_op, tg_table_name, case when tg_op = 'INSERT' then new.id else old.id end);
        return null;
    end $$;
create trigger counted after insert or update or delete on orders for each row execute function counted();
create trigger counted after insert or delete on customers for each row execute function counted();
SQL
    check "${driver// /-}" "${RV_TEST_POSTGRES/PostgreSQL Unicode/$driver}" "${postgres[@]}" -At -c
done
((failures == 0))
