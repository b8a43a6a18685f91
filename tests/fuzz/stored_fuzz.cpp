// The ways in that take stored bytes: compiled images, own storage files, report and data files, data streams, change
// and full-state blobs, and the dBase and text files of an import.
#include <gtest/gtest.h>
#include <recordview/exchange.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/results.h>
#include <recordview/storage.h>

#include <cstring>
#include <optional>

#include "base/byte_reader.h"
#include "common/com.h"
#include "common/scope.h"
#include "compiler/compile.h"
#include "fuzz/engine.h"
#include "model/instance.h"
#include "persist/blobs/change_blob.h"
#include "persist/data/data_stream.h"
#include "persist/image/image_codec.h"
#include "persist/import/readers.h"
#include "persist/report/report_file.h"
#include "persist/storage/own_storage.h"
#include "support/dbase_table.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/regional.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

// Two updatable columns and a few rows, besides the definition of every kind of object.
constexpr char kPeople[] = R"rv(release 6;
table(column=(type=long name=id dbname="t.id" key=yes) column=(type=char(20) name=name dbname="t.name" update=yes)
    column=(type=timestamp name=ts dbname="t.ts") column=(type=date name=born dbname="t.born")
    retrieve="select id, name, ts, born from t" update="t")
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=2 x="30" y="0" height="16" width="60")
data(1, "Ann", "2001-01-01 00:00:00", 2001-02-03, 2, "Bob", "2001-01-01 00:00:00", null, 3, "Cy", null, 1999-12-31)
)rv";

// The definitions whose stored rows are the seeds, and into which inputs are read.
constexpr const char* kStoredDefinitions[] = {kEveryKindOfObject, kPeople};

// The definitions of the examples and of the persistence tests that compile.
std::vector<std::shared_ptr<RvInstance>> compiledExamples() {
    std::vector<std::string> texts = filesOf("examples/definitions", ".rvd");
    for (std::string& text : literalsOf("tests/persist", ".cpp", [](std::string_view text) {
             return text.find("release 6;") != std::string_view::npos && text.size() > 30;
         }))
        texts.push_back(std::move(text));
    texts.emplace_back(kEveryKindOfObject);
    texts.emplace_back(kPeople);
    std::vector<std::shared_ptr<RvInstance>> views;
    for (const std::string& text : texts)
        if (RvCompiled compiled = rvCompileQuietly(text); compiled.view)
            views.push_back(std::move(compiled.view));
    return views;
}

std::shared_ptr<RvInstance> compiled(std::string_view text) {
    RvCompiled result = rvCompileQuietly(text);
    if (!result.view)
        throw std::runtime_error{"the fixture does not compile: " + result.error};
    return result.view;
}

// Answers every message box, and forgets it.
struct QuietBoxes {
    ~QuietBoxes() {
        boxes.shown.clear();
        boxes.shown.shrink_to_fit();
    }
    MessageBoxes boxes;
};

// Every stream of the tree is read to its end, and every storage opened.
void walk(IStorage& storage, int depth = 0) {
    ComPtr<IEnumSTATSTG> elements;
    if (depth > 8 || storage.EnumElements(0, nullptr, 0, &elements) != S_OK)
        return;
    STATSTG element{};
    for (int count = 0; count < 64 && elements->Next(1, &element, nullptr) == S_OK; ++count) {
        if (element.type == STGTY_STREAM) {
            ComPtr<IStream> stream;
            if (storage.OpenStream(element.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream) == S_OK) {
                char bytes[4096];
                ULONG read = 0;
                while (stream->Read(bytes, sizeof bytes, &read) == S_OK && read > 0) {
                }
            }
        } else if (element.type == STGTY_STORAGE) {
            ComPtr<IStorage> child;
            if (storage.OpenStorage(element.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child) ==
                S_OK)
                walk(*child.Get(), depth + 1);
        }
        CoTaskMemFree(element.pwcsName);
    }
}

std::string fullStateOf(const View& view) {
    void* blob = nullptr;
    long rows = 0;
    const long length = rvGetFullState(view, &blob, &rows);
    return length > 0 ? std::string{static_cast<const char*>(blob), static_cast<size_t>(length)} : std::string{};
}

std::vector<std::string> fullStates() {
    std::vector<std::string> states;
    for (const auto& definition : compiledExamples()) {
        const View view{definition};
        if (std::string state = fullStateOf(view); !state.empty())
            states.push_back(std::move(state));
    }
    return states;
}

// A shown RecordView takes the definition and rows, is painted, and describes itself.
void showLoaded(const std::shared_ptr<RvInstance>& definition, IStorage* rows) {
    // Refusing to make the window is an answer too.
    std::optional<View> view;
    try {
        view.emplace(definition);
    } catch (const std::runtime_error&) {
        return;
    }
    if (rows)
        rvLoadDataStorage(rows, *view);
    pumpMessages();
    view->describe("recordview.syntax");
}

TEST(Fuzz, Images) {
    const RegionalSettings regional;
    const QuietBoxes quiet;
    std::vector<std::string> seeds;
    for (const auto& view : compiledExamples()) {
        seeds.push_back(rvWriteImage(*view, RvImageForm::Stream));
        seeds.push_back(rvWriteImage(*view, RvImageForm::Stream, true));
    }
    fuzz({.name = "Images",
          .input = FuzzInput::Binary,
          .seeds = std::move(seeds),
          .run =
              [](const std::string& image) {
                  QuietBoxes quiet;
                  try {
                      if (const auto view = rvReadImage(image, RvImageForm::Stream, nullptr))
                          showLoaded(view, nullptr);
                  } catch (const RvDamagedData&) {
                  }
              },
          .ciRuns = 150,
          .largest = 1 << 20});
}

TEST(Fuzz, Storages) {
    const RegionalSettings regional;
    const QuietBoxes quiet;
    fuzz({.name = "Storages",
          .input = FuzzInput::Binary,
          .seeds = fullStates(),
          .run =
              [](const std::string& image) {
                  QuietBoxes quiet;
                  if (const ComPtr<IStorage> root = rvOpenMemoryStorage(image))
                      walk(*root.Get());
                  writeTestFile("fuzz.stg", image);
                  if (const ComPtr<IStorage> file = rvOpenFileStorage("fuzz.stg", false)) {
                      walk(*file.Get());
                      if (const auto definition = rvLoadDefinition(*file.Get(), nullptr))
                          showLoaded(definition, file.Get());
                  }
              },
          .ciRuns = 150,
          .largest = 1 << 20});
}

// What a compound file's own structure invites: a cut at a sector, a sector changed or copied over another, a chain of
// the FAT or the mini FAT that loops or leaves the file, a directory entry that points anywhere, a size or a start
// sector at a boundary.
void damageCompoundFile(std::string& file, std::mt19937& random) {
    constexpr uint64_t kSector = 512, kEntry = 128;
    constexpr uint64_t kFirstFatSector = 76, kFirstDirectorySector = 48, kFirstMiniFatSector = 60;
    constexpr uint64_t kLinks = 68, kStart = 116, kSize = 120;
    constexpr uint32_t kOdd[] = {0, 1, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFC, 0x7FFFFFFF, 0x00010000};
    const auto pick = [&](uint64_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<uint64_t>{0, bound - 1}(random);
    };
    const auto odd = [&] { return kOdd[pick(std::size(kOdd))]; };
    const auto wordAt = [&](uint64_t at) {
        uint32_t word = 0;
        if (at + sizeof word <= file.size())
            std::memcpy(&word, file.data() + at, sizeof word);
        return word;
    };
    const auto put = [&](uint64_t at, uint32_t word) {
        if (at + sizeof word <= file.size())
            std::memcpy(file.data() + at, &word, sizeof word);
    };
    const auto sectorAt = [&](uint64_t sector) { return (sector + 1) * kSector; };
    const uint64_t sectors = file.size() / kSector;
    if (sectors < 2)
        return;
    switch (pick(6)) {
    case 0:  // cut short at or near a sector's end
        file.resize(kSector * (1 + pick(sectors)) + (pick(2) ? pick(kSector) : 0));
        break;
    case 1: {  // a sector changed, or copied over another
        const uint64_t at = sectorAt(pick(sectors - 1));
        if (pick(2)) {
            for (uint64_t i = 0; i < kSector && at + i < file.size(); ++i)
                file[at + i] = static_cast<char>(pick(256));
        } else {
            file.replace(at, kSector, file.substr(sectorAt(pick(sectors - 1)), kSector));
        }
        break;
    }
    case 2: {  // a FAT entry pointing back along its chain, or at a mark
        const uint64_t entry = pick(kSector / 4);
        put(sectorAt(wordAt(kFirstFatSector)) + 4 * entry, pick(3) ? static_cast<uint32_t>(pick(entry + 1)) : odd());
        break;
    }
    case 3: {  // a mini FAT entry pointing back along its chain
        const uint64_t entry = pick(kSector / 4);
        put(sectorAt(wordAt(kFirstMiniFatSector)) + 4 * entry, static_cast<uint32_t>(pick(entry + 1)));
        break;
    }
    case 4: {  // a sibling or child link to any entry
        const uint64_t entry = sectorAt(wordAt(kFirstDirectorySector)) + kEntry * pick(kSector / kEntry);
        put(entry + kLinks + 4 * pick(3), pick(2) ? static_cast<uint32_t>(pick(8)) : odd());
        break;
    }
    default: {  // a start sector or a size at a boundary
        const uint64_t entry = sectorAt(wordAt(kFirstDirectorySector)) + kEntry * pick(kSector / kEntry);
        put(entry + (pick(2) ? kStart : kSize), pick(2) ? odd() : static_cast<uint32_t>(pick(1 << 20)));
    }
    }
}

// Report files as save-as writes them: definition, children and rows in a compound file.
std::vector<std::string> reportFiles() {
    std::vector<std::string> files;
    for (const auto& definition : compiledExamples()) {
        const View view{definition};
        if (view.send(RVM_SAVEAS, RV_SAVE_REPORT, "seed.rvr") >= 0)
            files.push_back(readTestFile("seed.rvr"));
    }
    return files;
}

// A definition loaded from a report file takes the file's rows, is painted, and describes itself.
void showLoadedFile(RvHandle loaded, const wchar_t* file) {
    std::optional<View> view;
    try {
        view.emplace(RvInstance::fromHandle(loaded)->shared_from_this());
    } catch (const std::runtime_error&) {
        return;
    }
    rvLoadData(file, *view);
    pumpMessages();
    view->describe("recordview.syntax");
}

// Each input is written to the file, damaged half the time as a compound file invites, and then read. The seeds are
// made, as the inputs are read, with the regional settings and message boxes of a run.
void fuzzCompoundFiles(std::string name, std::vector<std::string> (*seeds)(), const char* file,
                       const std::function<void(const std::string&)>& read) {
    const RegionalSettings regional;
    const QuietBoxes quiet;
    fuzz({.name = std::move(name),
          .input = FuzzInput::Binary,
          .seeds = seeds(),
          .run =
              [&](const std::string& input) {
                  QuietBoxes quiet;
                  writeTestFile(file, input);
                  read(input);
              },
          .damage = damageCompoundFile,
          .ciRuns = 100,
          .largest = 1 << 20});
}

TEST(Fuzz, ReportFiles) {
    fuzzCompoundFiles("ReportFiles", reportFiles, "fuzz.rvr", [](const std::string&) {
        if (const RvHandle loaded = rvLoadFile(L"fuzz.rvr", nullptr))
            showLoadedFile(loaded, L"fuzz.rvr");
        // As a caller of the storage calls would list and read it.
        ComPtr<IStorage> storage;
        if (KFStgOpenStorage(L"fuzz.rvr", nullptr, STGM_READ, nullptr, 0, &storage) == S_OK)
            walk(*storage.Get());
    });
}

// Rows that rvSaveData put into a compound file, with those of nested reports and drop-down children.
std::vector<std::string> dataFiles() {
    std::vector<std::string> files;
    for (const char* text : kStoredDefinitions) {
        const View view{text};
        ComPtr<IStorage> empty;
        if (StgCreateDocfile(L"seed.rvd", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &empty) != S_OK)
            throw std::runtime_error{"no compound file for the seeds"};
        empty.Reset();
        if (rvSaveData(L"seed.rvd", view) != RV_OK)
            throw std::runtime_error{"the seed's rows cannot be saved"};
        files.push_back(readTestFile("seed.rvd"));
    }
    return files;
}

TEST(Fuzz, DataFiles) {
    fuzzCompoundFiles("DataFiles", dataFiles, "fuzz.rvd", [](const std::string& file) {
        for (const char* text : kStoredDefinitions) {
            const View view{text};
            if (rvLoadData(L"fuzz.rvd", view) == RV_OK) {
                pumpMessages();
                view.describe("recordview.syntax");
            }
        }
        writeTestFile("copy.rvd", file);
        rvSaveDataCopy(L"copy.rvd", L"fuzz.rvd", nullptr, nullptr);
    });
}

TEST(Fuzz, FullStates) {
    const RegionalSettings regional;
    const QuietBoxes quiet;
    fuzz({.name = "FullStates",
          .input = FuzzInput::Binary,
          .seeds = fullStates(),
          .run =
              [](const std::string& state) {
                  QuietBoxes quiet;
                  const View into{kPeople};
                  IStorage* storage = nullptr;
                  RvHandle definition = nullptr;
                  const short carried = rvSetFullState(into, state.data(), nullptr, static_cast<long>(state.size()),
                                                       &storage, &definition);
                  const ScopeExit release{[&] {
                      if (storage)
                          storage->Release();
                  }};
                  if (carried < 0)
                      return;
                  showLoaded(RvInstance::fromHandle(definition)->shared_from_this(), storage);
              },
          .ciRuns = 100,
          .largest = 1 << 20});
}

TEST(Fuzz, DataStreams) {
    const RegionalSettings regional;
    const QuietBoxes quiet;
    std::vector<std::string> seeds;
    for (const char* text : kStoredDefinitions) {
        const View view{text};
        seeds.push_back(rvEncodeDataStream(view.instance(), RvRowStatusMode::Off));
        seeds.push_back(rvEncodeDataStream(view.instance(), RvRowStatusMode::On));
    }
    const auto every = compiled(kEveryKindOfObject);
    const auto people = compiled(kPeople);
    fuzz({.name = "DataStreams",
          .input = FuzzInput::Binary,
          .seeds = std::move(seeds),
          .run =
              [&](const std::string& stream) {
                  for (const RvRowStatusMode mode : {RvRowStatusMode::Off, RvRowStatusMode::On}) {
                      try {
                          rvReadDataStream(every->table(), stream, mode, RvStreamColumns::Defined);
                      } catch (const RvDamagedData&) {
                      }
                      for (const char* text : kStoredDefinitions) {
                          const auto view = compiled(text);
                          try {
                              rvAppendStoredRows(*view, rvReadDataStream(*view, stream, mode), mode);
                          } catch (const RvDamagedData&) {
                              continue;
                          }
                          showLoaded(view, nullptr);
                      }
                  }
              },
          .ciRuns = 100,
          .largest = 1 << 20});
}

TEST(Fuzz, ChangeBlobs) {
    const RegionalSettings regional;
    const QuietBoxes quiet;
    std::vector<std::string> seeds;
    for (const char* text : kStoredDefinitions) {
        const View view{text};
        rvSetItemString(view, 1, 2, "changed");
        const LONG id = 9;
        const int inserted = view.insertRow(0);
        rvSetItemLong(view, inserted, 1, &id);
        rvSetItemString(view, inserted, 2, "new");
        int records = 0;
        if (const std::optional<std::string> blob = rvEncodeChanges(view.instance(), records))
            seeds.push_back(*blob);
        view.deleteRow(1);
        if (const std::optional<std::string> blob = rvEncodeChanges(view.instance(), records))
            seeds.push_back(*blob);
    }
    fuzz({.name = "ChangeBlobs",
          .input = FuzzInput::Binary,
          .seeds = std::move(seeds),
          .run =
              [](const std::string& blob) {
                  QuietBoxes quiet;
                  for (const char* text : kStoredDefinitions) {
                      const View view{text};
                      if (rvApplyChanges(view.instance(), blob) == 0)
                          pumpMessages();
                  }
              },
          .ciRuns = 100,
          .largest = 1 << 18});
}

constexpr char kImported[] = R"rv(release 6;
table(column=(type=char(10) name=name dbname="name") column=(type=date name=due dbname="due")
    column=(type=decimal(2) name=amount dbname="amount") column=(type=long name=n dbname="n"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=3 x="30" y="0" height="16" width="60")
)rv";

// Every item of every row, as far as the reader goes.
void readAll(RvOpenedImport opened) {
    if (!opened.source)
        return;
    std::string item;
    for (int rows = 0; rows < 100000; ++rows) {
        for (int items = 0; items < 1000 && opened.source->nextItem(item) == 0; ++items) {
        }
        if (opened.source->nextRow() != 0)
            break;
    }
}

void import(const char* source, RvImportKind kind) {
    QuietBoxes quiet;
    const View view{kImported};
    const RvImportRequest whole{.source = source, .kind = static_cast<int16_t>(kind)};
    const RvImportRequest part = [&] {
        RvImportRequest some = whole;
        some.firstRow = 2, some.lastRow = 3, some.firstColumn = 2, some.lastColumn = 3, some.targetColumn = 2;
        return some;
    }();
    for (const RvImportRequest* request : {&whole, &part})
        view.send(RVM_IMPORT, 0, request);
    pumpMessages();
}

TEST(Fuzz, DbaseFiles) {
    const RegionalSettings regional;
    const std::vector<std::string> seeds{
        DbaseTable{.fields = {{'C', 10}, {'D', 8}, {'N', 5}},
                   .records = {"*gone      19990705 1.00", " abc       19990705 2.50", " z         1999    -3.00"},
                   .tail = "\x1A"}
            .bytes(),
        DbaseTable{.fields = {{'D', 8}, {'M', 10}, {'L', 1}, {'N', 4}},
                   .records = {" 19990705xxxxxxxxxxT  12", "         xxxxxxxxxxF-1.5"},
                   .tail = "\x1A"}
            .bytes(),
        DbaseTable{
            .fields = {{'C', 4}, {'N', 6}}, .records = {" ab     1.5", "*x       -2"}, .tail = "\x1A", .version = 2}
            .bytes(),
    };
    fuzz({.name = "DbaseFiles",
          .input = FuzzInput::Binary,
          .seeds = seeds,
          .run =
              [](const std::string& bytes) {
                  for (const RvDateOrder order :
                       {RvDateOrder::kMonthDayYear, RvDateOrder::kDayMonthYear, RvDateOrder::kYearMonthDay})
                      readAll(rvOpenDbaseBytes(bytes, 1, order));
                  writeTestFile("fuzz.dbf", bytes);
                  import("fuzz.dbf", RV_IMPORT_FILE);
              },
          .ciRuns = 150});
}

TEST(Fuzz, TextFiles) {
    const RegionalSettings regional;
    std::vector<std::string> seeds = literalsOf("tests/persist/import_reader_test.cpp", "", [](std::string_view text) {
        return text.find('\t') != std::string_view::npos || text.find('\n') != std::string_view::npos;
    });
    for (std::string& text : literalsOf("tests/persist/import_rows_test.cpp", "", [](std::string_view text) {
             return text.find('\t') != std::string_view::npos;
         }))
        seeds.push_back(std::move(text));
    seeds.emplace_back("name\tdue\tamount\tn\r\nAnn\t2001-02-03\t1.25\t7\r\n\"B\"\"o\"\t\t-3\t\n");
    fuzz({.name = "TextFiles",
          .seeds = std::move(seeds),
          .run =
              [](const std::string& text) {
                  readAll(rvOpenImportText(text, 1));
                  readAll(rvOpenImportText(text, 3));
                  import(text.c_str(), RV_IMPORT_TEXT);
                  writeTestFile("fuzz.txt", text);
                  import("fuzz.txt", RV_IMPORT_FILE);
              },
          .ciRuns = 150});
}

}  // namespace
