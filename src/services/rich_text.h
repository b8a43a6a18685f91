// What the lower folders ask of the rich-text style.
#pragma once

#include <recordview/rich_text.h>
#include <windows.h>

#include <string_view>

struct RvInstance;
struct RvObject;
struct RvWindowSpec;

// Makes the RV_CLASS_RICH_TEXT window of a published instance, binds it and loads its rows. Null on failure.
HWND rvRichTextCreateWindow(RvInstance& view, const RvWindowSpec& spec);

// The computed field, else the input-field column, of the rich-text style with that name; null for none.
RvObject* rvrteFindObject(const RvInstance& view, std::string_view name);
