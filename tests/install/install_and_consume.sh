#!/usr/bin/env bash
# Installs the build into a scratch folder, builds a separate project against the installed package and runs its C and
# C++ programs, with nothing beside them but the package's DLLs; the same project compiles the documents' examples.
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/rv-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for file in bin/kfrve60.dll bin/kfvm60.dll bin/kfrtc60.dll bin/kfsys60.dll bin/kfrvp60.dll lib/libkfrve60.a lib/libkfvm60.a \
    include/recordview/recordview.h include/kfvm/base.h lib/cmake/RecordView/RecordViewConfig.cmake \
    lib/cmake/RecordView/mingw_i686.cmake share/recordview/write_back.c share/recordview/write_back.h; do
    [[ -f $scratch/prefix/$file ]] || { echo "not installed: $file" && exit 1; }
done
# Configured as the README tells another project to do it, with nothing from this checkout.
prefix=$scratch/prefix
# The examples of the documents go with it, compiled against the package as strictly as its headers promise.
"$root/tests/install/document_examples.sh" "$root" "$scratch/documents"
# And every header of the package at once, which a C and a C++ program include without a warning.
{
    (cd "$prefix/include" && find . -name '*.h' | LC_ALL=C sort | sed -E 's|^\./(.*)$|#include <\1>|')
    echo 'int main(void) {'
    echo '    return 0;'
    echo '}'
} >"$scratch/documents/headers.c"
cmake -S "$root/tests/install/consumer" -B "$scratch/consumer" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/RecordView/mingw_i686.cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DDOCUMENT_EXAMPLES="$scratch/documents" >/dev/null
cmake --build "$scratch/consumer"
for program in consumer consumer_cpp; do
    # Under Wine a program that misses a DLL ends at once, and says nothing while its traces are off.
    imports=$(i686-w64-mingw32-objdump -p "$scratch/consumer/$program.exe")
    runtime=$(sed -nE 's/^\s*DLL Name: (lib(stdc\+\+|gcc_s|winpthread)[^ ]*\.dll)$/\1/ip' <<<"$imports")
    [[ -z $runtime ]] || { echo "$program.exe needs the compiler's" $runtime && exit 1; }
    # The three DLLs that the control loads as it needs them are linked only so that the build copies them.
    loaded=$(sed -nE 's/^\s*DLL Name: ((kfrtc60|kfsys60|kfrvp60)\.dll)$/\1/ip' <<<"$imports")
    [[ -z $loaded ]] || { echo "$program.exe imports" $loaded && exit 1; }
    "$root/scripts/lib/run-isolated" "$scratch/consumer/$program.exe"
done
