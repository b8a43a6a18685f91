/* Compiles a definition through the installed DLL, and reads the version that each DLL carries. */
#include <recordview/syntax.h>
#include <recordview/window.h>
#include <stdio.h>
#include <string.h>

/* Whether the module's version resource names the expected product version. */
static int carriesVersion(const char* module) {
    char path[MAX_PATH];
    DWORD ignored = 0;
    void* text = NULL;
    UINT length = 0;
    static char block[4096];
    const HMODULE loaded = GetModuleHandleA(module);
    if (!loaded || !GetModuleFileNameA(loaded, path, sizeof path))
        return 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0 || size > sizeof block || !GetFileVersionInfoA(path, 0, size, block))
        return 0;
    if (!VerQueryValueA(block, "\\StringFileInfo\\040904E4\\ProductVersion", &text, &length))
        return 0;
    printf("%s: %s\n", module, (const char*)text);
    return strcmp((const char*)text, EXPECTED_VERSION) == 0;
}

int main(void) {
    char error[RV_COMPILE_ERROR_SIZE] = "";
    const RvHandle definition = rvCompile(
        "release 6; table(column=(type=long name=id dbname=\"t.id\") retrieve=\"select id from t\")", error, NULL, 0);
    if (!definition) {
        printf("the definition did not compile: %s\n", error);
        return 1;
    }
    /* A definition that never got a window is ended by rvFree, which then answers 1. */
    const int freed = rvFree(definition) == 1;
    const int versions = carriesVersion("kfrve60.dll") && carriesVersion("kfvm60.dll");
    printf(freed && versions ? "consumer: all checks passed\n" : "consumer: FAILED\n");
    return !(freed && versions);
}
