// How each function is called, as the expression dialogs list it.
#pragma once

#include <windows.h>

// Adds the templates to the end of a list box. The scope is a group level from 1, or one of the RV_SCOPE_ values.
void rvListFunctionTemplates(HWND listBox, int scope);
