#!/usr/bin/env bash
# Prints the grid through the viewer's File menu with real key presses, on a display of its own. Without a printer the
# status line says that none is installed, and no dialog opens. With the printer that scripts/run installs, Ctrl+P and
# OK print the example's pages into the printer's file, and the status line says how many went where, naming the file
# from the folder that the viewer was started in; a file whose folder is gone is not printed, and the status line says
# why. The letters of the rich-text example are printed the same way. RV_VIEWER names the viewer and RV_WINDOW_TEXTS
# the program that reads its status line.
set -euo pipefail
source "$(dirname "$0")/drive.sh"
need_packages ghostscript

failures=0
failed() {
    echo "$1" >&2
    failures=$((failures + 1))
}
# The viewer's texts are in the Windows code page.
shown=grid
status_line() {
    wine "$RV_WINDOW_TEXTS" --status "$shown.rvd - " 2>/dev/null | iconv -f WINDOWS-1252 -t UTF-8 | tr -d '\r'
}
# print_through_menu: Ctrl+P and OK in the Print dialog, then waits for the status line to change from $1.
print_through_menu() {
    xdotool key --window "$window" ctrl+p
    local dialog
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Print$' 2>/dev/null | head -n 1) || true
    [[ -n $dialog ]] || { failed "Ctrl+P opened no Print dialog" && return; }
    xdotool key --window "$dialog" Return
    for _ in {1..60}; do
        [[ $(status_line) == "$1" ]] || return 0
        sleep 0.5
    done
}
close_viewer() {
    kill "$viewer" 2>/dev/null || true
    wait "$viewer" 2>/dev/null || true
}

cd "$scratch"
open_viewer grid
before=$(status_line)
xdotool key --window "$window" ctrl+p
sleep 3
[[ -z $(xdotool search --onlyvisible --name '^Print$' 2>/dev/null) ]] || failed "a Print dialog opened without a printer"
said=$(status_line)
[[ $said == "No printer is installed." ]] || failed "without a printer the status line says \"$said\""
close_viewer

# The folder's name has an accent, which the status line must show as it is.
install_printer "$(dirname "$RV_VIEWER")/rvprinter.exe" "$scratch/imprimés/grid.ps"
open_viewer grid
before=$(status_line)
print_through_menu "$before"
printed=$scratch/imprimés/grid.ps
pages=$(grep -c '^%%Page:' "$printed" 2>/dev/null || true)
said=$(status_line)
[[ $said == "Printed $pages pages into imprimés/grid.ps" ]] ||
    failed "after printing $pages pages the status line says \"$said\""
((pages >= 2)) || failed "the grid printed ${pages:-no} pages, not two or more"
text=$(gs -q -sDEVICE=txtwrite -o - "$printed" 2>/dev/null | tr -s '\302\240 ' '  ')
for expected in "Customer" "Juniper Clinic" "189.50" "2,274.00"; do
    grep -qF -- "$expected" <<<"$text" || failed "not printed: $expected"
done
grep -q '^%%EOF' "$printed" || failed "the printed file is not whole"

# Print to File asks for a file, and the pages go there and not to the printer's file.
rm -f "$printed"
xdotool key --window "$window" ctrl+p
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Print$' 2>/dev/null | head -n 1) || true
xdotool key --window "$dialog" --delay 150 alt+l Return
if [[ -z $(timeout 20 xdotool search --sync --onlyvisible --name '^Print to File$' 2>/dev/null | head -n 1) ]]; then
    failed "Print to File asked for no file"
else
    xdotool type --delay 50 "Z:${scratch//\//\\}\\chosen.prn" && sleep 0.5 && xdotool key Return
    for _ in {1..60}; do
        [[ $(status_line) != "Printed $pages pages into imprimés/grid.ps" ]] && break
        sleep 0.5
    done
    said=$(status_line)
    [[ $said == "Printed $pages pages into chosen.prn" ]] || failed "after Print to File the status line says \"$said\""
    [[ $(grep -c '^%%Page:' chosen.prn 2>/dev/null) == "$pages" ]] || failed "chosen.prn does not hold the $pages pages"
    [[ ! -e $printed ]] || failed "Print to File printed into the printer's file too"
fi

# A print into a folder that has gone fails, says why and leaves nothing behind.
rm -rf "$scratch/imprimés"
before=$(status_line)
print_through_menu "$before"
said=$(status_line)
[[ $said == "The rows were not printed: The folder does not exist." ]] ||
    failed "printing into a missing folder says \"$said\""
[[ ! -e $scratch/imprimés ]] || failed "the missing folder was made: $(ls "$scratch/imprimés")"
close_viewer

# A letter is printed by its own control, and the status line tells its pages too.
mkdir "$scratch/imprimés"
shown=richtext
open_viewer richtext
before=$(status_line)
print_through_menu "$before"
pages=$(grep -c '^%%Page:' "$scratch/imprimés/grid.ps" 2>/dev/null || true)
said=$(status_line)
[[ $said == "Printed $pages pages into imprimés/grid.ps" ]] ||
    failed "after printing $pages pages of letters the status line says \"$said\""
((pages >= 2)) || failed "the letters printed ${pages:-no} pages, not two or more"
close_viewer

tr -d '\r' <"$scratch/output"
((failures == 0))
