#!/usr/bin/env bash
# A generated grid of a table whose columns are `text`, which SQLite's driver declares as long as the generator allows
# (and the PostgreSQL drivers too): each text column must be as wide as its longest value, so that a whole row stands
# within the viewer's window (1000 pixels by default), every value drawn whole and apart from the next: a null, accents,
# and a line break, which a cell of one line shows as a blank. RV_VIEWER names the viewer and RV_DRAWN_TEXTS the program
# that reads metafiles.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"
source "$root/scripts/lib/wine.sh"
mkdir -p "$cache"
scratch=$(mktemp -d "$cache/widths.XXXXXX")
trap stop_all EXIT
start_postgres
guard_run

table="create table wide(year integer, country text, region text, continent text);
    insert into wide values (1960, 'Burundi', 'Eastern Africa', 'Africa'),
        (1961, 'Central African Republic', 'Middle Africa', 'Africa'), (1962, 'Bolivia', 'South America', 'Americas'),
        (1963, null, 'North
and Central', 'Amériques');"
sqlite3 -bail "$scratch/wide.db" "$table"
port=${RV_TEST_POSTGRES#*Port=} && port=${port%%;*}
psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U recordview -d postgres -c "$table"

status=0
for connect in "DRIVER=SQLite3;Database=$scratch/wide.db" "$RV_TEST_POSTGRES" \
    "${RV_TEST_POSTGRES/PostgreSQL Unicode/PostgreSQL ANSI}"; do
    driver=${connect#DRIVER=} && driver=${driver%%;*}
    "$root/scripts/run" --connect "$connect" --style "style(type=grid)" \
        --sql "select year, country, region, continent from wide" --save-as "$scratch/grid.wmf" >/dev/null
    path=$(realpath "$scratch/grid.wmf")
    drawn=$(RV_TEXTS_MAY_TOUCH=1 "$root/scripts/lib/run-isolated" "$RV_DRAWN_TEXTS" "Z:${path//\//\\}" \
        Country Continent "Central African Republic" "South America" Americas "North and Central") ||
        { echo "$driver:" && echo "$drawn" && status=1 && continue; }
    # "(left, top, right, bottom) text", in pixels.
    right=$(sed -nE 's/^\([-0-9]+, [-0-9]+, ([-0-9]+), .*/\1/p' <<<"$drawn" | sort -n | tail -1)
    if ((right > 1000)); then
        echo "$drawn"
        echo "$driver: the row reaches $right pixels across, beyond the window" >&2
        status=1
    else
        echo "$driver: the row ends $right pixels across"
    fi
done
exit $status
