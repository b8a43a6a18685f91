/* Compiles a definition through the installed DLL, and reads the version that each of the five DLLs carries: the two
   that it imports, and the three that the control loads when it needs them, which the build copied beside it too. */
#include <recordview/syntax.h>
#include <recordview/window.h>
#include <stdio.h>
#include <string.h>

/* Whether the module, loaded from beside the program, has a version resource that names the product's version. */
static int carriesVersion(const char* module) {
    char program[MAX_PATH], path[MAX_PATH];
    DWORD ignored = 0;
    void* text = NULL;
    UINT length = 0;
    static char block[4096];
    const HMODULE loaded = LoadLibraryA(module);
    if (!loaded) {
        printf("%s: not found beside the program\n", module);
        return 0;
    }
    const DWORD named = GetModuleFileNameA(loaded, path, sizeof path);
    FreeLibrary(loaded);
    const DWORD folder = GetModuleFileNameA(NULL, program, sizeof program);
    const char* const end = folder ? strrchr(program, '\\') : NULL;
    if (!named || !end || strncmp(path, program, (size_t)(end - program) + 1) != 0) {
        printf("%s: not loaded from beside the program\n", module);
        return 0;
    }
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
    static const char* const modules[] = {"kfrve60.dll", "kfvm60.dll", "kfrtc60.dll", "kfsys60.dll", "kfrvp60.dll"};
    int versions = 1;
    for (size_t at = 0; at < sizeof modules / sizeof *modules; ++at)
        versions = carriesVersion(modules[at]) && versions;
    printf(freed && versions ? "consumer: all checks passed\n" : "consumer: FAILED\n");
    return !(freed && versions);
}
