// The statement parsers. Each starts after the statement's "(", leaves its ")" and throws RvSyntaxError.
#pragma once

#include <memory>
#include <string_view>

#include "compiler/context.h"

// Places the new object in the definition.
RvObject& rvCompileObject(RvCompileContext& context, RvObjectKind kind);

// The description is not installed.
std::shared_ptr<RvTableDesc> rvCompileTable(RvCompileContext& context);

// Sets the select text and its host variables. False, and nothing is changed, when one of them names no argument.
bool rvSetSourceText(RvTableSpec& table, RvSourceKind source, std::string_view text);

// These are for whole definitions only.
void rvCompileRecordView(RvCompileContext& context);
void rvCompileBand(RvCompileContext& context, RvBand& band);
void rvCompileGroup(RvCompileContext& context);
void rvCompileHtmlTable(RvCompileContext& context);
void rvCompileSparse(RvCompileContext& context);
void rvCompileData(RvCompileContext& context);
