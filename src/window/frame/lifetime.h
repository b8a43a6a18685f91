// The beginning and the end of a RecordView's window.
#pragma once

#include <windows.h>

struct RvInstance;

// Serves WM_CREATE. A window that names no definition stays without one; false only when setting one up has failed.
bool rvOnCreate(HWND window, const CREATESTRUCTA& creation) noexcept;

// Takes the definition's own rows into the row store, in the storage mode that it asks for, sorted and filtered.
void rvLoadStoredRows(RvInstance& view);

// Serves WM_DESTROY: releases what the window holds, and ends the instance.
void rvWindowCleanup(RvInstance& view) noexcept;
