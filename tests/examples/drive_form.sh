#!/usr/bin/env bash
# Works the form example from outside, as a person would: real key presses and clicks on a display of its own. It
# picks a product by typing, the next customer from the drop-down list, types a note and saves; the database must then
# hold those values. Each step waits until the one before has shown on the screen. RV_VIEWER names the viewer,
# RV_WINDOW_TEXTS the program that reads its windows.
set -euo pipefail
source "$(dirname "$0")/drive.sh"
# The viewer may be writing while we look: wait for its lock rather than fail.
query() { sqlite3 -bail -cmd ".timeout 10000" "$scratch/sales.db" "$1"; }

# The customer listed after the order's own, in the drop-down list's order.
expected_customer=$(query "select id from customers where name > (select name from customers
    join orders on orders.customer_id = customers.id where orders.id = 1001) order by name limit 1")
product=$(query "select name from products join orders on orders.product_id = products.id where orders.id = 1001")
note=$(query "select coalesce(note, '') from orders where id = 1001")

open_viewer form

# Clicks at a point of the first order, in the definition's pixels, from the view's top left corner within the frame.
at() { click_in form.rvd $((3 + $1)) $((77 + $2)); }
# Waits until the control that has the focus shows TEXT.
shows() { wait_for_active form.rvd "$(regex_quote "$1")" >/dev/null; }

at 190 67 # the product
shows "$product"
type_to form.rvd w
shows Whiteboard
at 325 43 # the customer's drop-down button
wait_shown @kfrv60 >/dev/null
keys_to form.rvd Down Return
wait_gone @kfrv60
at 300 200 # the note
shows "$note"
type_to form.rvd 'Ring twice'
shows 'Ring twice'
click_in form.rvd 422 59 # the Save button
# The status line tells once the rows are written and committed.
wait_for_status form.rvd 'Written: .*' || true
actual=$(query "select customer_id, product_id, note from orders where id = 1001")
close_viewer
tr -d '\r' <"$scratch/output"
expected="$expected_customer|6|Ring twice"
if [[ $actual != "$expected" ]]; then
    echo "order 1001 holds $actual, not $expected" >&2
    exit 1
fi
echo "order 1001 holds $actual"
