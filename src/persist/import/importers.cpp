// The exported importers, and how the import finds the one for a file by its extension. Each keeps the reader that
// it has opened in the record's state, and the record's text services read from whatever reader is kept there.
#include <recordview/exchange.h>

#include <kfvm/pool.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "common/files.h"
#include "common/text.h"
#include "persist/import/readers.h"
#include "services/enter.h"

namespace {

RvImportSource* readerOf(const RvImportRecord* record) {
    return record ? static_cast<RvImportSource*>(record->state) : nullptr;
}

int RV_API readerGetItem(RvImportRecord* record) {
    return rvGuarded<int>(kRvImportDamaged, [&]() -> int {
        RvImportSource* reader = readerOf(record);
        if (!reader)
            return RvImportSource::kNoRow;
        std::string item;
        const int result = reader->nextItem(item);
        record->item = nullptr;
        if (result != 0)
            return result;
        record->item =
            vmPoolStrDup(static_cast<VmPool*>(record->pool), item.c_str(), static_cast<VmHeap*>(record->heap));
        return record->item ? 0 : kRvImportNoText;
    });
}

int RV_API readerNextRow(RvImportRecord* record) {
    return rvGuarded<int>(kRvImportDamaged, [&]() -> int {
        RvImportSource* reader = readerOf(record);
        return reader ? reader->nextRow() : RvImportSource::kNoRow;
    });
}

int RV_API readerEnd(RvImportRecord* record) {
    if (record) {
        delete readerOf(record);
        record->state = nullptr;
    }
    return 0;
}

// A text begins with the record's first row and the text's own position.
int RV_API textBegin(RvImportRecord* record) {
    return rvGuarded<int>(kRvImportDamaged, [&]() -> int {
        if (!record || !record->source)
            return kRvImportNoText;
        RvOpenedImport opened = rvOpenImportText(record->source, std::max(record->firstRow, 1));
        record->state = opened.source.release();
        return opened.error;
    });
}

void installTextServices(RvImportRecord& record) {
    record.textNextRow = readerNextRow;
    record.textGetItem = readerGetItem;
    record.textBegin = textBegin;
    record.textEnd = readerEnd;
}

int beginWith(RvImportRecord* record, RvOpenedImport (*open)(const std::string&, int)) {
    return rvGuarded<int>(kRvImportDamaged, [&]() -> int {
        if (!record || !record->source)
            return kRvImportNoFile;
        RvOpenedImport opened = open(record->source, std::max(record->firstRow, 1));
        if (!opened.source)
            return opened.error;
        record->state = opened.source.release();
        installTextServices(*record);
        record->nextRow = readerNextRow;
        record->getItem = readerGetItem;
        return 0;
    });
}

struct Importer {
    std::string_view extension;
    RvImportEntry begin, getItem, nextRow, end;
};

constexpr Importer kImporters[] = {
    {"txt", txt_import_begin, txt_import_get_item, txt_import_next_row, txt_import_end},
    {"dbf", dbf_import_begin, dbf_import_get_item, dbf_import_next_row, dbf_import_end},
};

// Reads through an importer's entry points, and ends it.
class EntryPointSource final : public RvImportSource {
public:
    explicit EntryPointSource(const RvImportRecord& record) : record_{record} {}
    ~EntryPointSource() override {
        record_.end(&record_);
        vmPoolDestroy(static_cast<VmPool*>(record_.pool));
    }

    int nextItem(std::string& item) override {
        item.clear();
        const int result = record_.getItem(&record_);
        if (record_.item) {
            item = record_.item;
            vmPoolFree(static_cast<VmPool*>(record_.pool), std::exchange(record_.item, nullptr));
        }
        return result;
    }

    int nextRow() override { return record_.nextRow(&record_); }

private:
    RvImportRecord record_;
};

}  // namespace

int RV_API txt_import_begin(RvImportRecord* record) {
    return beginWith(record, rvOpenTextFile);
}

int RV_API txt_import_get_item(RvImportRecord* record) {
    return readerGetItem(record);
}

int RV_API txt_import_next_row(RvImportRecord* record) {
    return readerNextRow(record);
}

int RV_API txt_import_end(RvImportRecord* record) {
    return readerEnd(record);
}

int RV_API dbf_import_begin(RvImportRecord* record) {
    return beginWith(record, rvOpenDbaseFile);
}

int RV_API dbf_import_get_item(RvImportRecord* record) {
    return readerGetItem(record);
}

int RV_API dbf_import_next_row(RvImportRecord* record) {
    return readerNextRow(record);
}

int RV_API dbf_import_end(RvImportRecord* record) {
    return readerEnd(record);
}

// The extension follows the last "." of the file's name, in any case.
RvOpenedImport rvOpenImportFile(const std::string& path, int firstRow, HWND window) {
    if (fileNameOf(path).find('.') == std::string_view::npos)
        return {nullptr, kRvImportNoImporter};
    const std::string_view extension = extensionOf(path);
    const Importer* importer = nullptr;
    for (const Importer& each : kImporters) {
        if (equalsNoCase(extension, each.extension))
            importer = &each;
    }
    if (!importer)
        return {nullptr, kRvImportNoImporter};

    RvImportRecord record{};
    record.pool = vmPoolCreate(0);
    if (!record.pool)
        throw std::bad_alloc{};
    record.source = path.c_str();
    record.kind = RV_IMPORT_FILE;
    record.firstRow = firstRow;
    record.lastRow = kRvImportToTheEnd;
    record.window = window;
    installTextServices(record);
    record.nextRow = importer->nextRow;
    record.getItem = importer->getItem;
    record.begin = importer->begin;
    record.end = importer->end;
    if (const int result = record.begin(&record); result != 0) {
        vmPoolDestroy(static_cast<VmPool*>(record.pool));
        return {nullptr, result};
    }
    // The name is the caller's; the importer has read what it needs of it.
    record.source = nullptr;
    return {std::make_unique<EntryPointSource>(record), 0};
}
