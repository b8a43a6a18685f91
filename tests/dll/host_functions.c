/* A host written in C gives its script a function, which an expression of the RecordView calls. */
#include <kfvm/script.h>
#include <recordview/messages.h>
#include <recordview/syntax.h>
#include <recordview/window.h>
#include <stdio.h>
#include <string.h>

#include "check.h"

/* Registers the C function tag in a context that main owns, compiles a definition whose computed
   column calls it, and checks what a window answers. That context is handed to rvCompile, so the
   function is defined before the compile. The address of `calls` is the data pointer that tag
   insists on getting back, and its count shows that tag ran. */
static const char kDefinition[] =
    "release 6; recordview() detail(height=20) table(column=(type=long name=n dbname=\"n\")) data(1, 2, 3, 4,) "
    "column(band=detail id=1 x=\"0\" y=\"0\" width=\"50\" height=\"18\" name=n) "
    "compute(band=detail name=label x=\"60\" y=\"0\" width=\"90\" height=\"18\" expression=\"tag(n * 10)\")";

static int calls;

/* Its number argument arrives as a LONG; it answers "#" and the number. */
static int VM_API tag(VmContext* session, int argc, void* data) {
    BOOL isNull = FALSE;
    char text[32];
    const LONG value = vmArgGetLong(session, &isNull);
    VmValue result = {0, 0, VM_TYPE_STRING};
    ++calls;
    if (argc != 1 || isNull || data != &calls)
        return 0;
    snprintf(text, sizeof text, "#%ld", (long)value);
    /* `text` ends with this call, so the result points to a copy in the session's pool. */
    result.data = (uint32_t)(uintptr_t)vmPoolStrDup(session->pool, text, NULL);
    vmSetReturnValue(session, &result);
    return 1;
}

static void describedIs(HWND window, const char* request, const char* expected) {
    char* answer = rvDescribe(window, request);
    CHECK(answer && strcmp(answer, expected) == 0);
    if (answer && strcmp(answer, expected) != 0)
        printf("    %s gave %s\n", request, answer);
    rvStgFree(window, answer);
}

int main(void) {
    static const uint16_t kArguments[] = {VM_TYPE_LONG};
    VmContext owner;
    memset(&owner, 0, sizeof owner);
    owner.quiet = 1;
    /* Defined as "Tag" but called as "tag", so the checks below also need names to match whatever
       their case. */
    CHECK(vmScriptDefine(&owner, "Tag", VM_TYPE_STRING, kArguments, 1, tag, &calls));

    char error[RV_COMPILE_ERROR_SIZE] = "";
    RvHandle definition = rvCompile(kDefinition, error, &owner, 0);
    CHECK(definition && error[0] == 0);
    HWND window = rvCreateWindow(NULL, "", WS_POPUP | RVS_NO_UI, 0, 0, 300, 200, NULL, NULL, NULL, definition);
    CHECK(window != NULL);
    /* Row 2 holds n = 2, and tag(2 * 10) gives "#20". */
    describedIs(window, "evaluate('label', 2)", "#20");
    CHECK(SendMessageA(window, RVM_SETFILTER, 0, (LPARAM) "tag(n) = '#3' or tag(n) = '#4'") >= 0);
    CHECK(SendMessageA(window, RVM_FILTER, 0, 0) >= 0);
    /* Of the rows 1, 2, 3 and 4, the filter keeps 3 and 4. */
    CHECK(SendMessageA(window, RVM_ROWCOUNT, 0, 0) == 2);
    CHECK(calls > 0);

    /* Without the function, the expression no longer compiles. */
    vmScriptClear(&owner);
    CHECK(SendMessageA(window, RVM_SETFILTER, 0, (LPARAM) "tag(n) = '#3'") < 0);

    DestroyWindow(window);
    CHECK(rvFree(definition) == 0);
    return failures != 0;
}
