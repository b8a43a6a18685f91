#!/usr/bin/env bash
# Runs the program of docs/generating.md on a fresh sales database: it prints a definition of the select that compiles.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rv-generate.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
sqlite3 -bail "$scratch/sales.db" <"$root/examples/sales.sql"

"$root/scripts/lib/run-isolated" "$RV_GENERATE" "DRIVER=SQLite3;Database=$scratch/sales.db" \
    "select id, name, price from products" >"$scratch/definition"
grep -q '^release 6;' "$scratch/definition"
grep -q 'text(band=header text="Name"' "$scratch/definition" || { cat "$scratch/definition" && exit 1; }
