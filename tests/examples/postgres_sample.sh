#!/usr/bin/env bash
# Makes the sample database on PostgreSQL from examples/sales.sql with psql, as README says, and opens every example
# on it through scripts/run, with each PostgreSQL driver. PostgreSQL must hold what SQLite makes of the same file, and
# each example must retrieve the same rows as on SQLite: its rows saved as CSV must be the same lines, byte for byte,
# in the same order where the definition sorts them (a select without "order by" may give them in another).
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"
source "$root/scripts/lib/wine.sh"
mkdir -p "$cache"
scratch=$(mktemp -d "$cache/postgres-sample.XXXXXX")
trap stop_all EXIT
start_postgres
guard_run

port=${RV_TEST_POSTGRES#*Port=} && port=${port%%;*}
postgres=(psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U recordview -d postgres)
"${postgres[@]}" -f "$root/examples/sales.sql"
sqlite3 -bail "$scratch/sales.db" <"$root/examples/sales.sql"

failures=0
# Every row of each table, as both databases write it: SQLite keeps a price of 189.50 as 189.5, so prices are in cents.
cents='cast(round(price * 100) as integer)'
for select in "select * from customers order by id" \
    "select id, name, category, $cents from products order by id" \
    "select id, customer_id, product_id, cast(ordered as varchar(10)), quantity, $cents, status, delivery, rush, note
       from orders order by id"; do
    sqlite3 "$scratch/sales.db" "$select" >"$scratch/sqlite.txt"
    "${postgres[@]}" -At -F '|' -c "$select" >"$scratch/postgres.txt"
    [[ -s $scratch/sqlite.txt ]] && cmp -s "$scratch/sqlite.txt" "$scratch/postgres.txt" || {
        echo "PostgreSQL holds other rows for: $select"
        diff "$scratch/sqlite.txt" "$scratch/postgres.txt" | head -10 || true
        failures=$((failures + 1))
    }
done

# rows DEFINITION FILE: the saved rows, sorted unless the definition sorts them.
rows() {
    if grep -qE '\<sort="' "$1"; then cat "$2"; else sort "$2"; fi
}

for definition in "$root"/examples/definitions/*.rvd; do
    name=$(basename "$definition" .rvd)
    "$root/scripts/run" "$definition" --save-as "$scratch/$name.csv" >"$scratch/$name.out" 2>&1 ||
        { echo "$name on SQLite:" && cat "$scratch/$name.out" && failures=$((failures + 1)) && continue; }
    for driver in "PostgreSQL Unicode" "PostgreSQL ANSI"; do
        run="$name on $driver"
        "$root/scripts/run" "$definition" --connect "${RV_TEST_POSTGRES/PostgreSQL Unicode/$driver}" \
            --save-as "$scratch/$name-postgres.csv" >"$scratch/$name-postgres.out" 2>&1 ||
            { echo "$run:" && cat "$scratch/$name-postgres.out" && failures=$((failures + 1)) && continue; }
        if grep -qx '0 rows' "$scratch/$name-postgres.out" ||
            ! cmp -s <(rows "$definition" "$scratch/$name.csv") <(rows "$definition" "$scratch/$name-postgres.csv"); then
            echo "$run retrieved other rows than on SQLite:"
            cat "$scratch/$name-postgres.out"
            diff <(rows "$definition" "$scratch/$name.csv") <(rows "$definition" "$scratch/$name-postgres.csv") |
                head -10 || true
            failures=$((failures + 1))
        fi
    done
done
((failures == 0)) || { echo "$failures failures" && exit 1; }
echo "the sample database made on PostgreSQL, and every example opened on it"
