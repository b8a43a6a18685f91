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
# What the pieces take from around them: the program's arguments, its window and module, its connection, its views and
# their definitions, and the window and message of a window procedure.
around=("const char* text" "HWND parent" "HINSTANCE module" "VmDbStatement* transaction" "char** argv" "HWND view"
    "HWND* views" "const char* kCustomers" "const char* kItems" "const char* kOrders" "HWND window" "UINT message"
    "WPARAM wParam" "LPARAM lParam")
for piece in "$folder"/*.piece; do
    label=$(basename "$piece" .piece)
    if grep -qE '^int main\(' "$piece"; then
        cp "$piece" "$folder/program_$label.c"
    elif head -1 "$piece" | grep -qE '^[A-Za-z_][A-Za-z0-9_ *]*[A-Za-z0-9_]\(.*\) \{'; then
        { echo "/* $label */" && cat "$piece" && echo; } >>"$pieces"
    else
        bodies=$((bodies + 1))
        # The piece is given, as parameters, the names that it takes from around it and does not declare itself; a
        # piece of a window procedure takes its message.
        given=()
        # Its code without texts and comments, which may name anything.
        code=$(sed -E 's/"([^"\\]|\\.)*"/""/g; s#/\*([^*]|\*+[^*/])*\*+/##g; s#//.*##' "$piece")
        for parameter in "${around[@]}"; do
            name=${parameter##*[ *]}
            if [[ $name == message ]] && head -1 "$piece" | grep -qE '^case '; then
                given+=("$parameter") && continue
            fi
            grep -qE "(^|[^A-Za-z0-9_.>])$name([^A-Za-z0-9_]|\$)" <<<"$code" || continue
            grep -E "^ *(const )?[A-Za-z_][A-Za-z0-9_]*[ *]+(const )?\**$name *(=|;|\[)" <<<"$code" |
                grep -qvE '^ *(return|case|else) ' && continue
            given+=("$parameter")
        done
        {
            echo "/* $label */"
            echo "static int piece$bodies($(IFS=, && echo "${given[*]:-void}" | sed 's/,/, /g')) {"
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
