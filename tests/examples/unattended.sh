#!/usr/bin/env bash
# Runs the viewer unattended, as scripts/run does it, on every kind of fault: each run must print what went wrong and
# end with a failure, in each mode, and never wait for somebody to answer a message box. RV_VIEWER names the viewer.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"

mkdir -p "$cache"
scratch=$(mktemp -d "$cache/unattended.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
printf 'release 6;\nrecordview(units=1)\ncolumn(band=detail bogus' >"$scratch/broken.rvd"
printf '%s\n' 'release 6; recordview(units=1) detail(height=20)' \
    'table(column=(type=long name=id dbname="id") retrieve="select id from nowhere")' \
    'column(band=detail id=1 x="1" y="1" width="40" height="16")' >"$scratch/missing_table.rvd"
# A report file cut short after the signature of its compound file.
printf '\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00' >"$scratch/damaged.lrf"
sqlite3 "$scratch/other.db" 'create table other(n integer)'

# Each fault: the arguments, and a part of the message that must name it.
faults=(
    "--sql|select nonsense from nowhere|no such table: nowhere"
    "--sql||Empty string is not a valid SQL Select."
    "--sql|select id from products|--style|style(type=bogus)|Style string 'style(type=bogus)' is not valid."
    "$scratch/broken.rvd|incorrect syntax"
    "$scratch/missing_table.rvd|no such table: nowhere"
    "$scratch/damaged.lrf|$scratch/damaged.lrf is a damaged report file"
    "--connect|DRIVER=SQLite3;Database=$scratch/no/folder/sales.db;PWD=hunter2|Database=$scratch/no/folder/sales.db;PWD=...:"
    "--connect|DRIVER=SQLite3;Database=$scratch/no/folder/sales.db;PWD={x}};hunter2}|sales.db;PWD=...:"
    "--connect|DRIVER=SQLite3;Database=$scratch/other.db;PWD=x;hunter2}}|other.db;PWD=...: The connection string is not"
    "--sql|select name from nosuchtable|--connect|DRIVER=SQLite3;Database=$scratch/other.db;PWD=e|[SQLite]no such table: nosuchtable (1)"
    "--connect|DRIVER=NoSuchDriver;Database=x|NoSuchDriver"
    "--connect|DRIVER=PostgreSQL ANSI;Server=127.0.0.1;Port=1;Database=x;UID=x|Port=1;"
    "--connect| driver = {SQLite3} ;database= $scratch/missing.db ;x=1|The database file $scratch/missing.db does not exist."
    "--connect|DRIVER=SQLite3;Database=Z:${scratch//\//\\}\\other.db|other.db is named by a Windows path"
    "--connect|DRIVER=PostgreSQL Unicode;Server=127.0.0.1;Port=1;Database=x;UID=x;PWD=e|Port=1;Database=x;UID=x;PWD=...: connection to server at \"127.0.0.1\", port 1 failed: Connection refused"
)
failures=0
for mode in "--save-as $scratch/rows.csv" "--print $scratch/rows.ps" "--screenshot $scratch/rows.png"; do
    for fault in "${faults[@]}"; do
        IFS='|' read -ra words <<<"$fault"
        expected=${words[-1]}
        unset 'words[-1]'
        [[ ${words[0]} != --connect ]] || words+=(--sql "select id from products")
        status=0
        # A run that waits for an answer never ends by itself.
        timeout 120 "$root/scripts/run" "${words[@]}" $mode >"$scratch/output" 2>&1 || status=$?
        # The SQLite driver would make a database file that is missing, and under Wine one named by a Windows path in
        # the current folder; nothing may be made.
        if ((status == 0 || status == 124)) || ! grep -qF "$expected" "$scratch/output" ||
            grep -qF hunter2 "$scratch/output" || [[ -e $scratch/missing.db ]] || compgen -G 'Z:*' >/dev/null; then
            echo "${words[*]} $mode: exit $status, said:" && cat "$scratch/output"
            failures=$((failures + 1))
        fi
    done
done

# A file whose extension names no format is told which extensions do.
status=0
"$root/scripts/run" --sql "select id from products" --save-as "$scratch/rows.xlsx" >"$scratch/output" 2>&1 || status=$?
if ((status == 0)) || ! grep -qE 'the extension is one of .csv .txt .xls .* .lrf' "$scratch/output"; then
    echo "rows.xlsx: exit $status, said:" && cat "$scratch/output"
    failures=$((failures + 1))
fi
# A save that the format refuses names the reason.
refusals=(
    "select id, replace(hex(zeroblob(150)), '0', 'x') from products|rows.wk1|WK1 holds at most 239 characters in a cell, and row 1, column 2"
    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) select i from n|rows.wmf|A Windows metafile holds at most 32767 pixels across and down, and this picture would be"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r sql file expected <<<"$refusal"
    status=0
    "$root/scripts/run" --sql "$sql" --save-as "$scratch/$file" >"$scratch/output" 2>&1 || status=$?
    if ((status == 0)) || ! grep -qF "$file cannot be written: $expected" "$scratch/output"; then
        echo "$file: exit $status, said:" && cat "$scratch/output"
        failures=$((failures + 1))
    fi
done
# A name that the Windows code page cannot hold is refused, and no look-alike is written in its place.
status=0
"$root/scripts/run" --sql "select id from products" --save-as "$scratch/ś.csv" >"$scratch/output" 2>&1 || status=$?
if ((status == 0)) || [[ -e $scratch/s.csv || -e $scratch/ś.csv ]] ||
    ! grep -qF "\"$scratch/ś.csv\" has a character that the Windows code page lacks" "$scratch/output"; then
    echo "ś.csv: exit $status, said:" && cat "$scratch/output"
    failures=$((failures + 1))
fi
# A SYLK cell holds its whole text after a control character, for a spreadsheet program too, which shows the two
# characters of the escape (of 0x0B and 0x1B a blank and ';', a '!' and ';') in place of the control character.
status=0
"$root/scripts/run" --sql "select 'before' || char(11) || 'after;end' as t union all select 'x' || char(27) || 'y;z'" \
    --save-as "$scratch/controls.slk" >"$scratch/output" 2>&1 || status=$?
read_back=$(ssconvert -T Gnumeric_stf:stf_assistant -O 'separator=| quoting-mode=never eol=unix' \
    "$scratch/controls.slk" fd://1 2>/dev/null | tail -n +2 || true)
if ((status != 0)) || [[ $read_back != "before ;after;end"$'\n'"x!;y;z" ]]; then
    echo "controls.slk: exit $status, read back as \"$read_back\", said:" && cat "$scratch/output"
    failures=$((failures + 1))
fi
# A database in memory is no file, and is connected to as before.
status=0
"$root/scripts/run" --connect "DRIVER=SQLite3;Database=:memory:" --sql "select 1 as one" --save-as "$scratch/one.csv" \
    >"$scratch/output" 2>&1 || status=$?
if ((status != 0)) || [[ $(tr -d '\r' <"$scratch/one.csv" | tail -n 1) != 1 ]]; then
    echo ":memory:: exit $status, said:" && cat "$scratch/output"
    failures=$((failures + 1))
fi
# Without a file, --screenshot puts the picture in build/screenshots/, named as the definition.
name=default-picture-$$
printf '%s\n' 'release 6; recordview(units=1) detail(height=20)' \
    'table(column=(type=long name=id dbname="id") retrieve="select id from products")' \
    'column(band=detail id=1 x="1" y="1" width="40" height="16")' >"$scratch/$name.rvd"
picture=$root/build/screenshots/$name.png
status=0
"$root/scripts/run" --screenshot "$scratch/$name.rvd" >"$scratch/output" 2>&1 || status=$?
if ((status != 0)) || [[ $(od -An -N8 -tx1 "$picture" 2>/dev/null | tr -d ' \n') != 89504e470d0a1a0a ]] ||
    ! [[ $(<"$scratch/output") =~ ^[0-9,]+\ rows?\ shown\ in\ (.*)$ && $(realpath -m "${BASH_REMATCH[1]}") == "$picture" ]]; then
    echo "--screenshot without a file: exit $status, said:" && cat "$scratch/output"
    failures=$((failures + 1))
fi
rm -f "$picture"
# Without a display the viewer can show neither its window nor a message box, and says why on its error output.
status=0
timeout 120 "$root/scripts/lib/run-isolated" --no-display "$RV_VIEWER" --save-as "$scratch/rows.csv" \
    "$root/examples/definitions/grid.rvd" >"$scratch/output" 2>&1 || status=$?
if ((status == 0 || status == 124)) || ! grep -qxF "rvview: The viewer's window cannot be made: there is no X display \
to show it on (DISPLAY is not set)." <(tr -d '\r' <"$scratch/output"); then
    echo "no display: exit $status, said:" && cat "$scratch/output"
    failures=$((failures + 1))
fi
# A file that cannot be written says why, in every format and in print, and names the file as it was typed. A read-only
# file keeps its bytes and its mode; the disks of the full and the locked folder are file systems of their own.
cd "$scratch"
mkdir read-only full locked
as_root mount -t tmpfs -o size=64k tmpfs full
dd if=/dev/zero of=full/filler bs=4096 2>/dev/null || true
as_root mount -t tmpfs -o size=64k,ro tmpfs locked
trap 'as_root umount "$scratch/full" "$scratch/locked"; rm -rf "$scratch"' EXIT
cannot_write() {
    local mode=--save-as status=0
    [[ $1 != *.ps ]] || mode=--print
    "$root/scripts/run" --sql "select id from products" $mode "$1" >"$scratch/output" 2>&1 || status=$?
    if ((status == 0)) || ! grep -qxF "rvview: $1 cannot be written: $2" "$scratch/output"; then
        echo "$1: exit $status, said:" && cat "$scratch/output"
        failures=$((failures + 1))
    fi
}
for extension in csv txt xls slk wks wk1 dif dbf sql htm wmf lrf ps; do
    file=read-only/rows.$extension
    echo old >"$file"
    chmod a-w "$file"
    cannot_write "$file" "The file is read-only."
    if [[ $(cat "$file") != old || $(stat -c %A "$file") != -r--r--r-- ]]; then
        echo "$file was changed: $(stat -c %A "$file")" && failures=$((failures + 1))
    fi
done
for file in rows.csv rows.lrf rows.ps "prix é.csv"; do
    cannot_write "missing/$file" "The folder does not exist."
    cannot_write "locked/$file" "Access is denied."
    cannot_write "full/$file" "The disk is full."
done
if [[ $(ls full) != filler ]]; then
    echo "a replacement was left behind: $(ls full)" && failures=$((failures + 1))
fi
((failures == 0))
