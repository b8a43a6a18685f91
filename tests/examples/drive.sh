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
