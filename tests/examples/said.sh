#!/usr/bin/env bash
# What scripts/run and the viewer tell the user in an unattended run: the usage, whole; a save, by the file as typed,
# its format and its row count; and the title of a saved HTML page, which is the viewer's. RV_VIEWER names the viewer.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"
mkdir -p "$cache"
scratch=$(mktemp -d "$cache/said.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fault() { echo "$1" >&2 && failures=$((failures + 1)); }

usage=$("$root/scripts/run" --no-such-option 2>&1) || true
[[ $(tail -1 <<<"$usage") == *. && $usage == *"RV_VIEWER names a viewer"* ]] || fault "the usage is cut short: $usage"

cd "$scratch"
said=$("$root/scripts/run" --sql "select id, name from products" --save-as rows.html)
rows=$(sqlite3 -cmd ".read $root/examples/sales.sql" :memory: "select count(*) from products")
[[ $said == "$rows rows saved into rows.html as HTML table" ]] || fault "the save said: $said"
grep -qx '<title>RecordView viewer</title>.\?' rows.html || fault "the page is titled $(grep -o '<title>.*' rows.html)"

exit $((failures > 0))
