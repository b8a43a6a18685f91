// The one road from entered text to an item: conversion, validation, the item events and the store. Rows are indexed
// from 0. A text that is absent is a null entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/value.h"

class RvInstance;
struct RvColumn;
struct RvObject;

using RvEnteredText = std::optional<std::string>;

// Accepts the editor's text for the current cell. False when it is refused and the focus must stay.
bool rvSetItemFromText(RvInstance& view);
// The same with another text; the caller sets RvState::EditPending first.
bool rvSetItemFromText(RvInstance& view, std::string_view text);

// Query mode: takes the text as the criteria of a cell.
bool rvQuerySetCriteriaText(RvInstance& view, std::string_view text, int row, int column);

struct RvConversion {
    bool accepted = true;          // False when the entry was refused and the focus must stay.
    std::optional<RvValue> value;  // What to store, null included; nothing when unchanged, refused or dismissed.
};

// Checks the text against the column's type and rule, and the object's edit style when one is given, and reports a
// failure through rvItemError.
RvConversion rvTextToValue(RvInstance& view, const RvEnteredText& text, int row, int column,
                           const RvColumn* styled = nullptr);

enum class RvItemErrorReply { Reported = 0, Rejected = 1, Accepted = 2, Dismissed = 3 };

// Fires the item-error event and, without a reply, tells the user.
RvItemErrorReply rvItemError(RvInstance& view, const RvEnteredText& text, RvObject* object, int row, int column,
                             bool required = false);

// The current cell's text for the editor; nothing without a current cell.
std::optional<std::string> rvCurrentItemText(RvInstance& view);
// Puts that text into the editor, dropping what was typed.
void rvEditRefreshText(RvInstance& view);
