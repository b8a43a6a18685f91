#!/usr/bin/env bash
# Retrieves a large table in the viewer and stops it from the Rows menu with real key presses, on a display of its own.
# While the rows arrive the status bar must count them; once stopped it must say so and how many rows came, and the
# viewer must still answer. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that reads its windows.
set -euo pipefail
source "$(dirname "$0")/drive.sh"

rows=500000
sqlite3 -bail "$scratch/big.db" "create table big(id integer primary key, name varchar(30), city varchar(20));
    with recursive c(i) as (select 1 union all select i + 1 from c where i < $rows)
    insert into big select i, 'Name number ' || i, 'Zürich' from c"
start_viewer select --connect "DRIVER=SQLite3;Database=$scratch/big.db" --sql "select id, name, city from big"
progress=$(wait_for_status select 'Retrieving\.\.\. [1-9].*') || true
echo "while retrieving: $progress"
keys_to select alt+r s
stopped=$(wait_for_status select '(?!Retrieving).*') || true
echo "after Rows > Stop retrieving: $stopped"

result=0
[[ $progress =~ ^Retrieving\.\.\.\ [1-9][0-9,]*\ rows?$ ]] ||
    { echo "the status bar did not count the rows while they arrived" >&2 && result=1; }
if [[ $stopped =~ ^Stopped\ retrieving:\ ([0-9,]+)\ rows?$ ]]; then
    kept=${BASH_REMATCH[1]//,/}
    ((kept > 0 && kept < rows)) || { echo "the retrieve was not stopped part of the way: $kept rows" >&2 && result=1; }
else
    echo "the status bar does not say that the retrieve was stopped" >&2 && result=1
fi
close_viewer

# Retrieved as needed, the rows beyond the first page wait for the scrolling: the status bar says so, and Stop
# retrieving gives up on them.
cat >"$scratch/asneeded.rvd" <<'DEFINITION'
release 6;
recordview(units=1 processing=1)
header(height=20)
detail(height=18)
table(column=(type=long name=id dbname="big.id") column=(type=char(30) name=name dbname="big.name")
    retrieve="select id, name from big" retrieve.asneeded=yes)
column(band=detail id=1 x="2" y="1" height="16" width="60")
column(band=detail id=2 x="64" y="1" height="16" width="200")
DEFINITION
start_viewer asneeded.rvd --connect "DRIVER=SQLite3;Database=$scratch/big.db" "Z:${scratch//\//\\}\\asneeded.rvd"
pending=$(wait_for_status asneeded.rvd '(?!Retrieving).+') || true
echo "retrieved as needed: $pending"
keys_to asneeded.rvd Next Next alt+r s
stopped=$(wait_for_status_change asneeded.rvd "$pending") || true
echo "after Rows > Stop retrieving: $stopped"
[[ $pending == 'The first rows are here; the others come as they are scrolled to.' ]] ||
    { echo "the status bar does not say that the rows come as they are scrolled to" >&2 && result=1; }
if [[ $stopped =~ ^Stopped\ retrieving:\ ([0-9,]+)\ rows?$ ]]; then
    kept=${BASH_REMATCH[1]//,/}
    ((kept > 0 && kept < 1000)) || { echo "the rows pending were not given up: $kept rows" >&2 && result=1; }
else
    echo "the status bar does not say that the rows pending were given up" >&2 && result=1
fi
close_viewer
tr -d '\r' <"$scratch/output"
exit $result
