#!/usr/bin/env bash
# Works query mode of a generated grid that only reads (a select of an expression) with real clicks and keys, on a
# display of its own: criteria typed into the cells clicked must show there and, once query mode is left, retrieve
# only the rows that meet them, while out of query mode the cells take nothing typed; back in query mode the criteria
# are there again. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that reads its windows.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

select="select price * 1 as price, name from products order by id"
all=$(sqlite3 "$scratch/sales.db" "select count(*) from products")
expected=$(sqlite3 "$scratch/sales.db" "select count(*) from products where price > 400 or name = 'Whiteboard'")
start_viewer select --connect "DRIVER=SQLite3;Database=$scratch/sales.db" --sql "$select" --style "style(type=grid)"
wait_for_status select "Retrieved $all rows" >/dev/null

# Points of the criteria rows from the top left corner of the frame, below its caption, menu and headings: a price,
# and a name, which a price's cell would refuse.
price_1=(30 70) name_2=(250 91)
keys_to select alt+v q
wait_for_status select 'Query mode: .*' >/dev/null
click_in select "${name_2[@]}"
type_to select Whiteboard
wait_for_active select '^Whiteboard$' >/dev/null
click_in select "${price_1[@]}"
type_to select '> 400'
wait_for_active select '^> 400$' >/dev/null
keys_to select alt+v q
wait_for_status select '' >/dev/null
# Out of query mode the definition only reads again: what is typed into a cell goes nowhere, so the retrieve has no
# change to ask about.
click_in select "${price_1[@]}"
type_to select 77
keys_to select Tab
keys_to select F5
status=0
said=$(wait_for_status select 'Retrieved [0-9,]+ rows?') || status=1
echo "after the criteria: $said"
[[ $said == "Retrieved $expected rows" ]] ||
    { echo "retrieved other than the $expected rows of price > 400 or the whiteboard" >&2 && status=1; }
# The criteria stay for the next time.
keys_to select alt+v q
wait_for_status select 'Query mode: .*' >/dev/null
click_in select "${name_2[@]}"
wait_for_active select '^Whiteboard ?$' >/dev/null || { echo "the criteria were not kept" >&2 && status=1; }

close_viewer
tr -d '\r' <"$scratch/output"
exit $status
