// The code-table entries of a column as the script functions read them.
#pragma once

#include <windows.h>

// Copies entry `index` (from 1) of the column's code table as "display<tab>data", as rvGetColumnValue does, but takes
// a buffer of any size, so that an entry of 256 characters or more is read whole.
short rvReadColumnValue(HWND window, short column, char* buffer, short size, short index);
