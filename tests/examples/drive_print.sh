#!/usr/bin/env bash
# Prints the grid through the viewer's File menu with real key presses, on a display of its own. Without a printer the
# status line says that none is installed, and no dialog opens. With the printer that scripts/run installs, Ctrl+P and
# OK print the example's pages into the printer's file, and the status line says how many went where, naming the file
# from the folder that the viewer was started in; Print to File asks for a file and prints into it; a file whose folder
# is gone is not printed, and the status line says why. The letters of the rich-text example are printed the same way.
# RV_VIEWER names the viewer and RV_WINDOW_TEXTS the program that reads its windows.
set -euo pipefail
source "$(dirname "$0")/drive.sh"
need_packages ghostscript

failures=0
failed() {
    echo "$1" >&2
    failures=$((failures + 1))
}
# print_through_menu: Ctrl+P and OK in the Print dialog; sets $said to the status line once it has changed.
print_through_menu() {
    local before
    before=$(status_of "$shown.rvd")
    said=''
    keys_to "$shown.rvd" ctrl+p
    wait_for_active Print >/dev/null || { failed "Ctrl+P opened no Print dialog" && return; }
    keys_to Print Return
    said=$(wait_for_status_change "$shown.rvd" "$before") || true
}

cd "$scratch"
shown=grid
open_viewer grid
before=$(status_of grid.rvd)
keys_to grid.rvd ctrl+p
said=$(wait_for_status_change grid.rvd "$before") || true
wait_gone Print >/dev/null || failed "a Print dialog opened without a printer"
[[ $said == "No printer is installed." ]] || failed "without a printer the status line says \"$said\""
close_viewer

# The folder's name has an accent, which the status line must show as it is.
install_printer "$(dirname "$RV_VIEWER")/rvprinter.exe" "$scratch/imprimés/grid.ps"
open_viewer grid
print_through_menu
printed=$scratch/imprimés/grid.ps
pages=$(grep -c '^%%Page:' "$printed" 2>/dev/null || true)
[[ $said == "Printed $pages sheets into imprimés/grid.ps" ]] ||
    failed "after printing $pages pages the status line says \"$said\""
((pages >= 2)) || failed "the grid printed ${pages:-no} pages, not two or more"
text=$(gs -q -sDEVICE=txtwrite -o - "$printed" 2>/dev/null | tr -s '\302\240 ' '  ')
for expected in "Customer" "Juniper Clinic" "189.50" "2,274.00"; do
    grep -qF -- "$expected" <<<"$text" || failed "not printed: $expected"
done
grep -q '^%%EOF' "$printed" || failed "the printed file is not whole"

# Print to File asks for a file, and the pages go there and not to the printer's file.
rm -f "$printed"
before=$(status_of grid.rvd)
keys_to grid.rvd ctrl+p
wait_for_active Print >/dev/null || failed "Ctrl+P opened no Print dialog"
keys_to Print alt+l Return
if ! wait_for_active 'Print to File' >/dev/null; then
    failed "Print to File asked for no file"
else
    chosen="Z:${scratch//\//\\}\\chosen.prn"
    type_to 'Print to File' "$chosen"
    wait_for_active 'Print to File' "$(regex_quote "$chosen")" >/dev/null
    keys_to 'Print to File' Return
    said=$(wait_for_status_change grid.rvd "$before") || true
    [[ $said == "Printed $pages sheets into chosen.prn" ]] || failed "after Print to File the status line says \"$said\""
    [[ $(grep -c '^%%Page:' chosen.prn 2>/dev/null) == "$pages" ]] || failed "chosen.prn does not hold the $pages pages"
    [[ ! -e $printed ]] || failed "Print to File printed into the printer's file too"
fi

# A print into a folder that has gone fails, says why and leaves nothing behind.
rm -rf "$scratch/imprimés"
print_through_menu
[[ $said == "The rows were not printed: The folder does not exist." ]] ||
    failed "printing into a missing folder says \"$said\""
[[ ! -e $scratch/imprimés ]] || failed "the missing folder was made: $(ls "$scratch/imprimés")"
close_viewer

# A letter is printed by its own control, and the status line tells its pages too.
mkdir "$scratch/imprimés"
shown=richtext
open_viewer richtext
print_through_menu
pages=$(grep -c '^%%Page:' "$scratch/imprimés/grid.ps" 2>/dev/null || true)
[[ $said == "Printed $pages sheets into imprimés/grid.ps" ]] ||
    failed "after printing $pages pages of letters the status line says \"$said\""
((pages >= 2)) || failed "the letters printed ${pages:-no} pages, not two or more"
close_viewer

tr -d '\r' <"$scratch/output"
((failures == 0))
