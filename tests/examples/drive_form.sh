#!/usr/bin/env bash
# Works the form example from outside, as a person would: real key presses and clicks on a display of its own. It
# picks a product by typing, the next customer from the drop-down list, types a note and saves; the database must then
# hold those values. RV_VIEWER names the viewer.
set -euo pipefail
source "$(dirname "$0")/drive.sh"
# The viewer may be writing while we look: wait for its lock rather than fail.
query() { sqlite3 -bail -cmd ".timeout 10000" "$scratch/sales.db" "$1"; }

# The customer listed after the order's own, in the drop-down list's order.
expected_customer=$(query "select id from customers where name > (select name from customers
    join orders on orders.customer_id = customers.id where orders.id = 1001) order by name limit 1")

open_viewer form

# Points of the first order, in the definition's pixels, from the view's top left corner within the frame.
at() { xdotool mousemove --window "$window" $((3 + $1)) $((77 + $2)) click 1 && sleep 0.5; }
keys() { xdotool key --window "$window" --delay 100 "$@" && sleep 0.5; }

at 190 67 # the product
xdotool type --window "$window" --delay 100 w
at 325 43 # the customer's drop-down button
keys Down Return
at 300 200 # the note
xdotool type --window "$window" --delay 100 'Ring twice'
xdotool mousemove --window "$window" 422 59 click 1 # the Save button

# Saving commits at once; a database that has not changed after a while never will.
for _ in {1..40}; do
    actual=$(query "select customer_id, product_id, note from orders where id = 1001")
    [[ $actual != *'|Ring twice' ]] || break
    sleep 0.5
done
kill "$viewer" 2>/dev/null || true
tr -d '\r' <"$scratch/output"
expected="$expected_customer|6|Ring twice"
if [[ $actual != "$expected" ]]; then
    echo "order 1001 holds $actual, not $expected" >&2
    exit 1
fi
echo "order 1001 holds $actual"
