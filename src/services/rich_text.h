// What the lower folders ask of the rich-text style.
#pragma once

#include <recordview/rich_text.h>
#include <windows.h>

struct RvInstance;
struct RvWindowSpec;

// Makes the RV_CLASS_RICH_TEXT window of a published instance, binds it and loads its rows. Null on failure.
HWND rvRichTextCreateWindow(RvInstance& view, const RvWindowSpec& spec);
