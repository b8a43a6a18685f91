// The exported table writer: turns the flat sequence of values into cells, and owns the file.
#include <fmt/format.h>

#include <cmath>
#include <memory>

#include "common/clipboard.h"
#include "common/files.h"
#include "common/text.h"
#include "vm/save_as/table_format.h"

namespace {

constexpr size_t kFlushSize = 64 * 1024;

std::unique_ptr<vm::TableFormat> formatFor(int code, std::string_view path) {
    const std::string_view name = fileNameOf(path);
    switch (code) {
    case VM_SAVE_TEXT:
    case VM_SAVE_CLIPBOARD: return vm::makeTabbedText();
    case VM_SAVE_CSV: return vm::makeCsv();
    case VM_SAVE_SYLK: return vm::makeSylk();
    case VM_SAVE_WKS: return equalsNoCase(extensionOf(name), "wk1") ? vm::makeWk1() : vm::makeWks();
    case VM_SAVE_WK1: return equalsNoCase(extensionOf(name), "wks") ? vm::makeWks() : vm::makeWk1();
    case VM_SAVE_DIF: return vm::makeDif();
    case VM_SAVE_DBASE2: return vm::makeDbase2();
    case VM_SAVE_DBASE3: return vm::makeDbase3();
    case VM_SAVE_SQL: return vm::makeSql(name.substr(0, name.rfind('.')));
    case VM_SAVE_EXCEL5: return vm::makeExcel5();
    default: return vm::makeExcel();
    }
}

vm::TableCell dateCell(VmDateTime value, VmSaveAsKind kind) {
    if (kind == VM_SAVE_DATE)
        value.hour = VM_NO_TIME;
    if (kind == VM_SAVE_TIME)
        value.year = VM_NO_DATE;
    if (value.hour == VM_NO_TIME && value.year == VM_NO_DATE)
        return {};
    return value;
}

vm::TableCell cellOf(const void* value, VmSaveAsKind kind) {
    if (!value)
        return {};
    switch (kind) {
    case VM_SAVE_CHAR: return std::string_view{static_cast<const char*>(value)};
    case VM_SAVE_DECIMAL: return *static_cast<const VmDecimal*>(value);
    case VM_SAVE_NUMBER: {
        const double number = *static_cast<const double*>(value);
        return std::isfinite(number) ? vm::TableCell{number} : vm::TableCell{};  // No format can spell the others.
    }
    default: return dateCell(*static_cast<const VmDateTime*>(value), kind);
    }
}

}  // namespace

struct VmTableWriter {
    VmTableWriter(int code, std::string_view path, unsigned flags)
        : format_{formatFor(code, path)},
          traits_{format_->traits()},
          headingRow_{(flags & VM_SAVE_HEADINGS) != 0 && !traits_.namesColumns},
          path_{path} {
        if (code == VM_SAVE_CLIPBOARD)
            return;
        if (!path.empty()) {
            target_ = std::make_unique<ReplacementFile>(path_);
            file_ = target_->open();
        }
        failed_ = !file_;
        if (target_)
            reason_ = target_->reason();
    }

    // Runs a step unless an earlier one has failed.
    template <class Step>
    bool attempt(Step&& step) noexcept {
        try {
            failed_ = failed_ || !step();
        } catch (const std::exception&) {
            failed_ = true;
        }
        return !failed_;
    }

    bool failed() const { return failed_; }

    // Why the format refused what it was given, or why the file could not be written.
    const std::string& reason() const { return reason_; }

    bool addColumn(vm::TableColumn column) {
        if (begun_)
            return false;
        if (format_->columnCount() == traits_.maxColumns) {
            reason_ = fmt::format("{} holds at most {} columns, and column {} ({}) is one more.", traits_.name,
                                  traits_.maxColumns, traits_.maxColumns + 1, column.heading);
            return false;
        }
        format_->columns.push_back(std::move(column));
        return true;
    }

    // Only before the first value, while the columns are still being declared.
    bool nameTable(std::string_view table) {
        if (begun_)
            return false;
        format_->tableName = table;
        return true;
    }
    bool typeLastColumn(std::string_view sqlType) {
        if (begun_ || format_->columns.empty())
            return false;
        format_->columns.back().sqlType = sqlType;
        return true;
    }

    bool addValue(const void* value) {
        return !format_->columns.empty() && add(cellOf(value, format_->columns[column_].kind));
    }

    bool add(const vm::TableCell& cell) {
        begin();
        if (format_->columns.empty())
            return false;
        if (row_ == traits_.maxRows) {
            reason_ = fmt::format("{} holds at most {} rows{}, and row {} is one more.", traits_.name, traits_.maxRows,
                                  headingRow_ ? ", the headings among them" : "", dataRow());
            return false;
        }
        put(cell);
        return !traits_.streams || !file_ || format_->bytes.size() < kFlushSize || flush();
    }

    bool finish() {
        begin();
        if (column_ != 0)
            return false;
        try {
            format_->finish(row_);
        } catch (const vm::DoesNotFit& refusal) {
            reason_ = fmt::format("{} holds {}, and {}.", traits_.name, refusal.limit, refusal.given);
            throw;
        }
        if (!target_)
            return setClipboardText(nullptr, format_->head + format_->bytes);
        if (!flush())
            return false;
        file_.reset();
        if (!putHeadFirst())
            return false;
        if (target_->commit())
            return true;
        reason_ = target_->reason();
        return false;
    }

private:
    void begin() {
        if (std::exchange(begun_, true))
            return;
        format_->begin();
        if (!headingRow_)
            return;
        for (const vm::TableColumn& column : format_->columns)
            put(std::string_view{column.heading});
    }

    void put(const vm::TableCell& cell) {
        try {
            format_->put(row_, column_, cell);
        } catch (const vm::DoesNotFit& refusal) {
            reason_ = fmt::format("{} holds {}, and {} has {}.", traits_.name, refusal.limit, place(), refusal.given);
            throw;
        }
        column_ = (column_ + 1) % format_->columnCount();
        row_ += column_ == 0;
    }

    // Rows as the caller counts them, from 1 and without the headings.
    int dataRow() const { return row_ + (headingRow_ ? 0 : 1); }

    std::string place() const {
        const std::string column = fmt::format("column {} ({})", column_ + 1, format_->columns[column_].heading);
        return headingRow_ && row_ == 0 ? "the heading of " + column : fmt::format("row {}, {}", dataRow(), column);
    }

    // The rows are in the file already, so a head goes into a new one, and they are copied after it.
    bool putHeadFirst() {
        if (format_->head.empty())
            return true;
        auto headed = std::make_unique<ReplacementFile>(path_);
        const UniqueFile file = headed->open();
        const UniqueFile rows = ownFile(CreateFileA(target_->path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        bool copied = file && rows && headed->write(file.get(), format_->head);
        std::string chunk(kFlushSize, '\0');
        for (DWORD read = 1; copied && read > 0;) {
            copied = ReadFile(rows.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr) &&
                     headed->write(file.get(), std::string_view{chunk.data(), read});
        }
        if (!copied) {
            reason_ = !file || !headed->reason().empty() ? headed->reason() : fileErrorReason(GetLastError());
            return false;
        }
        // The file of the rows alone goes with the one that replaced it.
        target_.swap(headed);
        return true;
    }

    bool flush() {
        const bool written = target_->write(file_.get(), format_->bytes);
        format_->bytes.clear();
        if (!written)
            reason_ = target_->reason();
        return written;
    }

    std::unique_ptr<vm::TableFormat> format_;
    vm::TableFormat::Traits traits_;
    bool headingRow_;
    std::string path_;
    std::unique_ptr<ReplacementFile> target_;  // None for the clipboard.
    UniqueFile file_;
    int row_ = 0;
    int column_ = 0;
    bool begun_ = false;
    bool failed_ = false;
    std::string reason_;
};

VmTableWriter* VM_API vmSaveAsOpen(int format, const char* fileName, unsigned flags) {
    return vmSaveAsOpenWithReason(format, fileName, flags, nullptr, 0);
}

VmTableWriter* VM_API vmSaveAsOpenWithReason(int format, const char* fileName, unsigned flags, char* reason, int size) {
    const size_t room = size > 0 ? static_cast<size_t>(size) : 0;
    try {
        auto writer = std::make_unique<VmTableWriter>(format, textOf(fileName), flags);
        copyText(reason, room, writer->reason());
        return writer->failed() ? nullptr : writer.release();
    } catch (const std::bad_alloc&) {
        copyText(reason, room, "There is not enough memory.");
        return nullptr;
    }
}

BOOL VM_API vmSaveAsHeading(VmTableWriter* writer, const char* heading, int width, int kind) {
    return writer && writer->attempt([&] {
        return kind >= VM_SAVE_CHAR && kind <= VM_SAVE_DECIMAL &&
               writer->addColumn({std::string{textOf(heading)}, width, static_cast<VmSaveAsKind>(kind), {}});
    });
}

BOOL VM_API vmSaveAsValue(VmTableWriter* writer, const void* valueOrNull) {
    return writer && writer->attempt([&] { return writer->addValue(valueOrNull); });
}

BOOL VM_API vmSaveAsLiteral(VmTableWriter* writer, const char* literal) {
    return writer && writer->attempt([&] { return literal && writer->add(vm::SqlLiteral{literal}); });
}

BOOL VM_API vmSaveAsTextLiteral(VmTableWriter* writer, const char* text, const char* literal) {
    return writer && writer->attempt([&] { return text && literal && writer->add(vm::SqlLiteral{literal, text}); });
}

BOOL VM_API vmSaveAsTableName(VmTableWriter* writer, const char* table) {
    return writer && writer->attempt([&] { return table && *table && writer->nameTable(table); });
}

BOOL VM_API vmSaveAsColumnType(VmTableWriter* writer, const char* sqlType) {
    return writer && writer->attempt([&] { return sqlType && *sqlType && writer->typeLastColumn(sqlType); });
}

BOOL VM_API vmSaveAsEnd(VmTableWriter* writer, BOOL complete) {
    return vmSaveAsEndWithReason(writer, complete, nullptr, 0);
}

BOOL VM_API vmSaveAsEndWithReason(VmTableWriter* writer, BOOL complete, char* reason, int size) {
    const std::unique_ptr<VmTableWriter> owner{writer};
    const bool ended = writer && complete && writer->attempt([&] { return writer->finish(); });
    copyText(reason, size > 0 ? static_cast<size_t>(size) : 0,
             ended || !writer ? std::string_view{} : writer->reason());
    return ended;
}
