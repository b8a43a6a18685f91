# What the scripts that work the viewer from outside share: a display and a Wine prefix of their own, and a fresh
# sales database in $scratch. Sourced, not run.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"
source "$root/scripts/lib/wine.sh"

need_packages "${wine_packages[@]}" "${database_packages[@]}" "${input_packages[@]}"
mkdir -p "$cache"
scratch=$(mktemp -d "$cache/drive.XXXXXX")
trap stop_all EXIT
start_display
make_prefix
sqlite3 -bail "$scratch/sales.db" <"$root/examples/sales.sql"

# open_viewer NAME: opens the viewer on the example NAME over that database, and sets $viewer to its process and
# $window to its frame. The window has retrieved once its status bar counts the rows; there is no other sign from
# outside, so it waits a little.
open_viewer() {
    local definition
    definition=$(realpath "$root/examples/definitions/$1.rvd")
    wine "$RV_VIEWER" --connect "DRIVER=SQLite3;Database=$scratch/sales.db" "Z:${definition//\//\\}" \
        >"$scratch/output" 2>&1 </dev/null &
    viewer=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\\.rvd - " | head -n 1)
    sleep 2
}
