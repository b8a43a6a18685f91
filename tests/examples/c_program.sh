#!/usr/bin/env bash
# Runs the C example on a fresh sales database, and reads back the row that it renamed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rv-sales.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
sqlite3 -bail "$scratch/sales.db" <"$root/examples/sales.sql"

"$root/scripts/lib/run-isolated" "$RV_SALES_TABLE" "DRIVER=SQLite3;Database=$scratch/sales.db" --close
name=$(sqlite3 "$scratch/sales.db" "select name from products where id = 1")
[[ $name == "Oak writing desk" ]] || { echo "product 1 is \"$name\" in the database" && exit 1; }
[[ $(sqlite3 "$scratch/sales.db" "select count(*) from products where name = 'Oak desk'") == 0 ]]
