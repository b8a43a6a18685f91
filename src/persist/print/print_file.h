// A rich-text RecordView's job is sent by its control, after rvPrint has handed it the printer's context.
#pragma once

#include <memory>

#include "common/files.h"

struct RvInstance;

// The print file that the control's job fills, kept until the control has ended the job and deleted the context.
struct RvHandedOutPrintFile {
    std::unique_ptr<ReplacementFile> file;
};

// Puts the file that the job filled in place of the old one when the control sent every page, and drops it
// otherwise. False when the job did not complete or its file could not take the old one's place.
bool rvEndRichTextPrint(RvInstance& view, bool sent) noexcept;
