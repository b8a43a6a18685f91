# What the scripts that print an example share; they source it.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"
need_packages ghostscript

# print_example EXAMPLE: prints the example through scripts/run on the PostScript printer into the file $printed, which
# goes when the script ends, and counts its pages in $pages; the run must say so.
print_example() {
    mkdir -p "$cache"
    printed_folder=$(mktemp -d "$cache/print.XXXXXX")
    trap 'rm -rf "$printed_folder"' EXIT
    printed=$printed_folder/$1.ps
    said=$("$root/scripts/run" "$1" --print "$printed")
    pages=$(grep -c '^%%Page:' "$printed" || true)
    [[ $said == "Printed $pages sheets into $printed" ]] || { echo "printing $pages sheets said: $said" >&2 && exit 1; }
}
