#!/usr/bin/env bash
# Works query mode of a generated grid that only reads (a select of an expression) with real clicks and keys, on a
# display of its own: a criterion typed into a cell must show there and, once query mode is left, retrieve only the
# rows that meet it; back in query mode the criterion is there again. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the
# program that reads its windows.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

select="select price * 1 as price, name from products order by id"
all=$(sqlite3 "$scratch/sales.db" "select count(*) from products")
expected=$(sqlite3 "$scratch/sales.db" "select count(*) from products where price > 100")
start_viewer select --connect "DRIVER=SQLite3;Database=$scratch/sales.db" --sql "$select" --style "style(type=grid)"
wait_for_status select "Retrieved $all rows" >/dev/null

keys_to select alt+v q
wait_for_status select 'Query mode: .*' >/dev/null
# The second row's price, from the top left corner of the frame: its border, caption and menu, the headings, a row.
click_in select 30 125
type_to select '> 100'
wait_for_active select '^> 100$' >/dev/null
keys_to select alt+v q
wait_for_status select '' >/dev/null
keys_to select F5
status=0
said=$(wait_for_status select 'Retrieved [0-9,]+ rows?') || status=1
echo "after the criterion: $said"
[[ $said == "Retrieved $expected rows" ]] || { echo "retrieved other than the $expected rows of price > 100" >&2 && status=1; }
# The criterion stays for the next time.
keys_to select alt+v q
wait_for_status select 'Query mode: .*' >/dev/null
click_in select 30 125
wait_for_active select '^> 100 ?$' >/dev/null || { echo "the criterion was not kept" >&2 && status=1; }

close_viewer
tr -d '\r' <"$scratch/output"
exit $status
