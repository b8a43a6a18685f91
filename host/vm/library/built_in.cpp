#include "vm/library/built_in.h"

#include "common/text.h"

namespace vm {
namespace {

constexpr std::string_view kOwnName = "kfvm60.dll";

// A list of one text column, each row 166 thousandths of an inch high. r1, r2 and r3 draw the drop marker over the
// rows, where the top of the first row shown is 0: a line along the top of the row below the drop point and a tick at
// each end; whoever shows it places it.
#define RV_DROP_MARKER                                                                                   \
    "rectangle(band=foreground name=r1 x=\"0\" y=\"0\" width=\"2000\" height=\"24\" visible=\"0\" "      \
    "brush.hatch=\"6\" brush.color=\"8388608\" pen.style=\"5\" pen.width=\"0\" pen.color=\"8388608\")\n" \
    "rectangle(band=foreground name=r2 x=\"0\" y=\"-52\" width=\"41\" height=\"120\" visible=\"0\" "     \
    "brush.hatch=\"6\" brush.color=\"8388608\" pen.style=\"5\" pen.width=\"0\" pen.color=\"8388608\")\n" \
    "rectangle(band=foreground name=r3 x=\"1959\" y=\"-52\" width=\"41\" height=\"120\" visible=\"0\" "  \
    "brush.hatch=\"6\" brush.color=\"8388608\" pen.style=\"5\" pen.width=\"0\" pen.color=\"8388608\")\n"

#define RV_LIST_FONT                                                                                         \
    "font.face=\"MS Sans Serif\" font.height=\"-8\" font.weight=\"400\" font.family=\"2\" font.pitch=\"2\" " \
    "font.charset=\"0\" background.mode=\"1\" color=\"0\""

// The source lists of the sort and crosstab dialogs: one name per row.
constexpr std::string_view kNameList =
    "release 6;\n"
    "recordview(units=2 color=16777215 selected.mouse=no)\n"
    "header(height=0)\n"
    "detail(height=166)\n"
    "summary(height=0)\n"
    "footer(height=0)\n"
    "table(column=(type=char(255) name=name dbname=\"name\"))\n"
    "column(band=detail id=1 name=name x=\"41\" y=\"10\" width=\"3000\" height=\"146\" tabsequence=0 " RV_LIST_FONT
    ")\n" RV_DROP_MARKER;

// The keys of the sort dialog: the key's expression, and 'a' for ascending or 'd' for descending, shown as a box.
constexpr std::string_view kSortKeys =
    "release 6;\n"
    "recordview(units=2 color=16777215 selected.mouse=no)\n"
    "header(height=0)\n"
    "detail(height=166)\n"
    "summary(height=0)\n"
    "footer(height=0)\n"
    "table(column=(type=char(255) name=expression dbname=\"expression\")\n"
    "    column=(type=char(1) name=ascending dbname=\"ascending\" initial=\"a\"))\n"
    "column(band=detail id=1 name=expression x=\"41\" y=\"10\" width=\"1800\" height=\"146\" "
    "tabsequence=0 " RV_LIST_FONT
    ")\n"
    "column(band=detail id=2 name=ascending x=\"1900\" y=\"10\" width=\"400\" height=\"146\" alignment=\"2\" "
    "checkbox.text=\"\" checkbox.on=\"a\" checkbox.off=\"d\" tabsequence=10 " RV_LIST_FONT ")\n" RV_DROP_MARKER;

#undef RV_DROP_MARKER
#undef RV_LIST_FONT

constexpr BuiltInEntry kEntries[] = {
    {"crosstab.rvo", kNameList},
    {"sort_expr.rvo", kSortKeys},
};

}  // namespace

bool isBuiltInLibrary(std::string_view fileName) {
    const size_t slash = fileName.find_last_of("\\/:");
    return equalsNoCase(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1), kOwnName);
}

std::span<const BuiltInEntry> builtInEntries() {
    return kEntries;
}

}  // namespace vm
