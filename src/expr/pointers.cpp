// Mouse pointers named by attributes.
#include <kfvm/drawing.h>

#include <map>

#include "common/handles.h"
#include "common/text.h"
#include "expr/attributes.h"
#include "expr/evaluate.h"
#include "model/instance.h"

namespace {

// `id` holds one of the IDC_ values, which LoadCursorA takes in place of a name.
struct StockPointer {
    std::string_view name;
    const char* id;
};

const StockPointer kStockPointers[] = {
    {"arrow!", IDC_ARROW},   {"beam!", IDC_IBEAM},        {"cross!", IDC_CROSS},   {"hourglass!", IDC_WAIT},
    {"ibeam!", IDC_IBEAM},   {"icon!", IDC_ICON},         {"size!", IDC_SIZE},     {"sizenesw!", IDC_SIZENESW},
    {"sizens!", IDC_SIZENS}, {"sizenwse!", IDC_SIZENWSE}, {"sizewe!", IDC_SIZEWE}, {"uparrow!", IDC_UPARROW},
};

// Any of them may be on the screen, so they live as long as the instance.
struct CursorFiles {
    std::map<std::string, UniqueCursor> loaded;
};

HCURSOR cursorNamed(RvInstance& view, const std::string& name) {
    // Stock names are compared without regard to case and win over files, so "ARROW!" gives
    // IDC_ARROW. System cursors are shared and must not be destroyed, so they stay out of the map
    // of owned cursors.
    for (const StockPointer& stock : kStockPointers) {
        if (equalsNoCase(stock.name, name))
            return LoadCursorA(nullptr, stock.id);
    }
    auto& loaded = view.state<CursorFiles>().loaded;
    if (const auto found = loaded.find(name); found != loaded.end())
        return found->second.get();
    UniqueCursor cursor{vmCursorLoad(name.c_str())};
    // A failed load is not remembered, so the next evaluation tries the file again.
    return cursor ? loaded.emplace(name, std::move(cursor)).first->second.get() : nullptr;
}

}  // namespace

HCURSOR rvExprEvalPointerAttr(RvInstance& view, const RvAttr& attribute, int row) {
    const std::optional<std::string> name = rvExprEvalString(attribute, {view, row});
    // A missing or empty name, like a cursor that can't be loaded, falls back to the cursor of the
    // window's class.
    const HCURSOR cursor = name && !name->empty() ? cursorNamed(view, *name) : nullptr;
    return cursor ? cursor : reinterpret_cast<HCURSOR>(GetClassLongPtrA(view.window, GCLP_HCURSOR));
}
