#!/usr/bin/env bash
# A generated grid of a SQLite table whose columns are `text`, which the driver declares as long as the generator
# allows: each text column must be as wide as its longest value, so that a whole row stands within the viewer's window
# (1000 pixels by default), every value drawn whole and apart from the next. RV_VIEWER names the viewer and
# RV_DRAWN_TEXTS the program that reads metafiles.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"
mkdir -p "$cache"
scratch=$(mktemp -d "$cache/widths.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

sqlite3 -bail "$scratch/wide.db" "create table wide(year integer, country text, region text, continent text);
    insert into wide values (1960, 'Burundi', 'Eastern Africa', 'Africa'),
        (1961, 'Central African Republic', 'Middle Africa', 'Africa'), (1962, 'Bolivia', 'South America', 'Americas')"
"$root/scripts/run" --connect "DRIVER=SQLite3;Database=$scratch/wide.db" --style "style(type=grid)" \
    --sql "select year, country, region, continent from wide" --save-as "$scratch/grid.wmf"
path=$(realpath "$scratch/grid.wmf")
drawn=$(RV_TEXTS_MAY_TOUCH=1 "$root/scripts/lib/run-isolated" "$RV_DRAWN_TEXTS" "Z:${path//\//\\}" \
    Country Continent "Central African Republic" "South America" Americas) || { echo "$drawn" && exit 1; }
# "(left, top, right, bottom) text", in pixels.
right=$(sed -nE 's/^\([-0-9]+, [-0-9]+, ([-0-9]+), .*/\1/p' <<<"$drawn" | sort -n | tail -1)
if ((right > 1000)); then
    echo "$drawn"
    echo "the row reaches $right pixels across, beyond the window" >&2
    exit 1
fi
echo "the row ends $right pixels across"
