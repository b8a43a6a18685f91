#!/usr/bin/env bash
# document_examples.sh ROOT FOLDER: writes the examples in C of ROOT's README.md and docs/*.md into FOLDER as a program
# would hold them. A whole program (one with a main) becomes a file of its own; a function at file scope goes into
# pieces.c as it is; every other piece becomes the body of a function of pieces.c, which is given what the pieces take
# from around them. pieces.c includes nothing of the package but <recordview/recordview.h> and the write-back's header.
set -euo pipefail
root=$1 folder=$2
mkdir -p "$folder"
rm -f "$folder"/*.c "$folder"/*.piece
for page in "$root/README.md" "$root"/docs/*.md; do
    awk -v folder="$folder" -v name="$(basename "$page" .md)" '
        /^```c$/ { inside = 1; file = sprintf("%s/%s_%d.piece", folder, name, ++count); printf "" >file; next }
        /^```/ && inside { inside = 0; close(file); next }
        inside { print >>file }' "$page"
done
found=$(find "$folder" -name '*.piece' | wc -l)
((found >= 5)) || { echo "the documents hold only $found examples in C" >&2 && exit 1; }
pieces=$folder/pieces.c
{
    echo '#include <recordview/recordview.h>'
    echo '#include <stdio.h>'
    echo '#include "write_back.h"'
    echo
    # The pieces are compiled, not called.
    echo '#pragma GCC diagnostic ignored "-Wunused-function"'
} >"$pieces"
bodies=0
for piece in "$folder"/*.piece; do
    label=$(basename "$piece" .piece)
    if grep -qE '^int main\(' "$piece"; then
        cp "$piece" "$folder/program_$label.c"
    elif head -1 "$piece" | grep -qE '^[A-Za-z_][A-Za-z0-9_ *]*[A-Za-z0-9_]\(.*\) \{'; then
        { echo "/* $label */" && cat "$piece" && echo; } >>"$pieces"
    else
        bodies=$((bodies + 1))
        {
            echo "/* $label */"
            echo "static int piece$bodies(const char* text, HWND parent, HINSTANCE module, VmDbStatement* transaction, char** argv,"
            echo "                  HWND view, HWND* views, const char* kCustomers, const char* kItems, const char* kOrders,"
            echo "                  UINT message, WPARAM wParam, LPARAM lParam) {"
            echo "    (void)text, (void)parent, (void)module, (void)transaction, (void)argv, (void)view, (void)views;"
            echo "    (void)kCustomers;"
            echo "    (void)kItems, (void)kOrders, (void)message, (void)wParam, (void)lParam;"
            # A piece of a window procedure is a case of its switch.
            if head -1 "$piece" | grep -qE '^case '; then
                echo "    switch (message) {" && cat "$piece" && echo "    }"
            else
                echo "    {" && cat "$piece" && echo "    }"
            fi
            echo "    return 0;"
            echo "}"
            echo
        } >>"$pieces"
    fi
done
echo 'int main(void) {' >>"$pieces"
echo '    return 0;' >>"$pieces"
echo '}' >>"$pieces"
