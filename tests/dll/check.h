/* The checks of the C programs here: each one that fails prints its place and condition and counts in `failures`. */
#pragma once

#include <stdio.h>
#include <windows.h>

static int failures;

static void check(BOOL holds, const char* condition, const char* file, int line) {
    if (!holds) {
        printf("%s:%d: FAILED: %s\n", file, line, condition);
        ++failures;
    }
}

#define CHECK(condition) check((condition) != 0, #condition, __FILE__, __LINE__)
