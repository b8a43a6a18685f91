#!/usr/bin/env bash
# Saves examples as report files through scripts/run, and opens each file again in the viewer against an empty
# database: the rows, with those of the nested reports and drop-down lists, must come back from the file alone.
# RV_VIEWER names the viewer.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"

mkdir -p "$cache"
output=$(mktemp -d "$cache/report.XXXXXX")
trap 'rm -rf "$output"' EXIT
: >"$output/empty.db"
for example in nested form; do
    said=$("$root/scripts/run" "$example" --save-as "$output/$example.lrf")
    # The save names the file as it was typed, and its format.
    saved=$(grep -oE '^[0-9,]+ rows?' <<<"$said")
    if [[ $said != "$saved saved into $output/$example.lrf as Report file, the definition with its rows" ]]; then
        echo "$example: the save said: $said" >&2
        exit 1
    fi
    shown=$("$root/scripts/run" "$output/$example.lrf" --connect "DRIVER=SQLite3;Database=$output/empty.db" \
        --screenshot "$output/$example.png" | grep -oE '^[0-9,]+ rows?')
    if [[ $saved != "$shown" || $saved == "0 rows" ]]; then
        echo "$example: saved $saved, shown again $shown" >&2
        exit 1
    fi
    echo "$example: $shown from the report file"
done
