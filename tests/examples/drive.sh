# What the scripts that work the viewer from outside share: a display and a Wine prefix of their own, a fresh sales
# database in $scratch, and steps that each wait for the state that they need rather than for a time. Sourced, not
# run. RV_VIEWER names the viewer, RV_WINDOW_TEXTS the program that reads its windows.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"
source "$root/scripts/lib/wine.sh"

need_packages "${wine_packages[@]}" "${database_packages[@]}" "${input_packages[@]}"
mkdir -p "$cache"
scratch=$(mktemp -d "$cache/drive.XXXXXX")
trap stop_all EXIT
start_display
make_prefix
sqlite3 -bail "$scratch/sales.db" <"$root/examples/sales.sql"

# A TITLE names a window as window_texts does: "Print" the window so titled, "grid.rvd" the viewer's frame
# "grid.rvd - RecordView viewer". Each step that waits gives up after RV_WAIT_SECONDS (120) seconds, says on stderr
# what it waited for and what it saw instead, and fails.
export RV_WAIT_SECONDS=${RV_WAIT_SECONDS:-120}

# window_texts ARGUMENT...: runs window_texts, with what it prints in UTF-8.
window_texts() {
    local said status=0
    said=$(wine "$RV_WINDOW_TEXTS" "$@") || status=$?
    [[ -z $said ]] || iconv -f WINDOWS-1252 -t UTF-8 <<<"$said" | tr -d '\r'
    return $status
}

# regex_quote TEXT: TEXT as a regular expression that matches it alone.
regex_quote() {
    sed -E 's/[][\\.*+?^$(){}|/]/\\&/g' <<<"$1"
}

# status_of TITLE: prints what the status line of the viewer's frame says now.
status_of() { window_texts --status "$1"; }
# wait_for_status TITLE REGEX: waits until the whole status line matches REGEX, and prints it.
wait_for_status() { window_texts --status "$1" --until "$2"; }
# wait_for_changes TITLE REGEX: waits until the part of the status bar that counts the changes matches REGEX ("No
# changes", "1 changed, 0 deleted"), and prints it.
wait_for_changes() { window_texts --status "$1" --part 2 --until "$2"; }
# wait_for_status_change TITLE TEXT: waits until the status line says anything but TEXT, and prints it.
wait_for_status_change() { window_texts --status "$1" --until-not "$(regex_quote "$2")"; }

# wait_for_active TITLE [REGEX]: waits until TITLE is the active window and holds the keyboard focus, so that keys
# pressed now go to it, and, given REGEX, until the text of the control that has the focus matches it; prints that text.
wait_for_active() {
    if (($# > 1)); then window_texts --active "$1" --until "$2"; else window_texts --active "$1"; fi
}
# wait_for_selected TITLE REGEX: waits as wait_for_active does, and until the text of the control that has the focus
# matches REGEX and is selected whole (an empty one is), so that what is typed next replaces it; prints that text.
wait_for_selected() { window_texts --active "$1" --selected "$2"; }
# wait_shown TITLE: waits until a window TITLE shows, and prints its title. "@CLASS" names a window by its class, as
# "@kfrv60" an open drop-down RecordView and "@kfrvlb60" an open drop-down list.
wait_shown() { window_texts --shown "$1"; }
# wait_gone TITLE: waits until no window TITLE shows.
wait_gone() { window_texts --gone "$1"; }

# keys_to TITLE KEY...: once TITLE is active, presses the keys (as xdotool names them) one after the other, as a person
# would: they go to the window that has the focus.
keys_to() {
    wait_for_active "$1" >/dev/null || return
    xdotool key --delay 100 "${@:2}"
}
# type_to TITLE TEXT: once TITLE is active, types TEXT.
type_to() {
    wait_for_active "$1" >/dev/null || return
    xdotool type --delay 50 -- "$2"
}
# type_over TITLE TEXT: selects the text of the edit control that has the focus in TITLE, as Home and Shift+End do,
# and once it shows selected, types TEXT over it. A cell selects its text a moment after it takes the focus, or not
# at all when the click was on the cell that was current already, which puts the caret where it clicked.
type_over() {
    keys_to "$1" Home shift+End && wait_for_selected "$1" '.*' >/dev/null && xdotool type --delay 50 -- "$2"
}
# click_in TITLE X Y: clicks at the point X Y from the top left corner of the window TITLE, frame and all, once a
# click there would reach it: it shows, enabled and uncovered, and no dialog, menu or mouse capture of any window is up.
# It need not be active, as the click makes it so; once it is, the click is done. When a window of another process
# became active instead while the click would still reach TITLE, the click went there: that is said, and it clicks once
# more. Wine's screen is the display's.
click_in() {
    local ready point before status=0 elsewhere
    ready=$(window_texts --clickable "$@") || return
    read -r -a point <<<"$ready"
    before=${point[2]}
    xdotool mousemove "${point[0]}" "${point[1]}" click 1
    elsewhere=$(window_texts --clicked "$1" "${point[0]}" "${point[1]}" "$before") || status=$?
    ((status == 3)) || return $status
    echo "the click on $1 made $elsewhere active instead; it clicks once more" >&2
    xdotool mousemove "${point[0]}" "${point[1]}" click 1
}
# move_window TITLE X Y: moves the window TITLE, once it shows, to that place on the screen.
move_window() { window_texts --move "$@"; }

# start_viewer TITLE ARGUMENT...: starts the viewer with the arguments, its output added to $scratch/output, and sets
# $viewer to its process once its frame TITLE takes keys.
start_viewer() {
    wine "$RV_VIEWER" "${@:2}" >>"$scratch/output" 2>&1 </dev/null &
    viewer=$!
    wait_for_active "$1" >/dev/null
}

# open_viewer NAME: opens the viewer on the example NAME over that database, sets $viewer to its process, and waits
# until the rows are retrieved. Its frame is then "NAME.rvd".
open_viewer() {
    local definition
    definition=$(realpath "$root/examples/definitions/$1.rvd")
    start_viewer "$1.rvd" --connect "DRIVER=SQLite3;Database=$scratch/sales.db" "Z:${definition//\//\\}"
    wait_for_status "$1.rvd" 'Retrieved .*' >/dev/null
}

[[ -z ${RV_DRIVE_PICTURES:-} ]] || need_packages imagemagick
pictures=viewer picture_area=1000x720
# picture NAME: with RV_DRIVE_PICTURES naming a folder, leaves a picture of the top left $picture_area pixels of the
# display, the viewer and any message box over it, there as $pictures-NAME.png.
picture() {
    [[ -z ${RV_DRIVE_PICTURES:-} ]] || import -window root -crop "$picture_area+0+0" "$RV_DRIVE_PICTURES/$pictures-$1.png"
}

# step WHAT TEXT: prints what a step did and the TEXT that its wait printed, as in step "Ctrl+S" "$(wait_for_status
# ...)"; fails when the wait printed nothing, having waited in vain, since the status of a command within an argument
# is lost.
step() {
    echo "$1: $2"
    [[ -n $2 ]]
}

# close_viewer: ends the viewer and waits until it has gone.
close_viewer() {
    kill "$viewer" 2>/dev/null || true
    wait "$viewer" 2>/dev/null || true
}
