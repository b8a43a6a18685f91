// The graph script functions that read and set the looks of a series or of one of its items. Series and item
// functions are twins: each takes a place, and the graph calls are chosen by what the place names.
#include <recordview/graph.h>
#include <recordview/messages.h>
#include <recordview/script.h>
#include <recordview/window.h>

#include "api/script/call.h"

namespace {

// These type numbers are used in both directions: the getters tag the values they write with them,
// and setStyle compares a style argument's type with them to choose what to set.
enum : uint16_t {
    kFillPattern = 16405,
    kColourKind = 16411,
    kSymbol = 16421,
    kLineStyle = 16431,
};

// The order matters: the numbers index the call tables in Place, and the first three match the
// script's colour kinds.
enum class Colour { Foreground, Background, Shade, Line };

Colour colourOf(short kind) {
    // 0, 1 and 2 map to foreground, background and shade. Everything else, such as 3 or -1, means
    // the line colour, so the result always fits the tables.
    return kind >= 0 && kind <= 2 ? static_cast<Colour>(kind) : Colour::Line;
}

// A series, or an item of it.
struct Place {
    // May be null, and series may be -1: a Place is built before anything is checked, so ask
    // StyleCall::ready() before calling its methods.
    BgrGraphHandle graph;
    int series;
    // 0 and unused when the place is a whole series.
    int item;
    bool isItem;

    int getColour(Colour kind, COLORREF* colour) const {
        using Item = int(RV_API*)(BgrGraphHandle, int, int, COLORREF*);
        using Series = int(RV_API*)(BgrGraphHandle, int, COLORREF*);
        // Both tables must list their calls in the order of Colour, here and in setColour, as the
        // enumerator is the index.
        constexpr Item items[] = {BGR_GetItemColor, BGR_GetItemBkColor, BGR_GetItemShadeColor, BGR_GetItemLineColor};
        constexpr Series series_[] = {BGR_GetSeriesColor, BGR_GetSeriesBkColor, BGR_GetSeriesShadeColor,
                                      BGR_GetSeriesLineColor};
        const auto at = static_cast<size_t>(kind);
        return isItem ? items[at](graph, series, item, colour) : series_[at](graph, series, colour);
    }
    int setColour(Colour kind, COLORREF colour) const {
        using Item = int(RV_API*)(BgrGraphHandle, int, int, COLORREF);
        using Series = int(RV_API*)(BgrGraphHandle, int, COLORREF);
        constexpr Item items[] = {BGR_SetItemColor, BGR_SetItemBkColor, BGR_SetItemShadeColor, BGR_SetItemLineColor};
        constexpr Series series_[] = {BGR_SetSeriesColor, BGR_SetSeriesBkColor, BGR_SetSeriesShadeColor,
                                      BGR_SetSeriesLineColor};
        const auto at = static_cast<size_t>(kind);
        return isItem ? items[at](graph, series, item, colour) : series_[at](graph, series, colour);
    }
    int getFill(short* pattern) const {
        return isItem ? BGR_GetItemFill(graph, series, item, pattern) : BGR_GetSeriesFill(graph, series, pattern);
    }
    int setFill(int pattern) const {
        return isItem ? BGR_SetItemFill(graph, series, item, pattern) : BGR_SetSeriesFill(graph, series, pattern);
    }
    int getSymbol(int* symbol) const {
        return isItem ? BGR_GetItemBitmapEnum(graph, series, item, symbol)
                      : BGR_GetSeriesBitmapEnum(graph, series, symbol);
    }
    int setSymbol(int symbol) const {
        return isItem ? BGR_SetItemBitmapEnum(graph, series, item, symbol)
                      : BGR_SetSeriesBitmapEnum(graph, series, symbol);
    }
    int getLine(int* type, short* width) const {
        // A null width pointer means that the script did not ask for it, and the plain call
        // without a width is made.
        if (width)
            return isItem ? BGR_GetItemLineTypeEx(graph, series, item, type, width)
                          : BGR_GetSeriesLineTypeEx(graph, series, type, width);
        return isItem ? BGR_GetItemLineType(graph, series, item, type) : BGR_GetSeriesLineType(graph, series, type);
    }
    int setLine(int type) const {
        return isItem ? BGR_SetItemLineType(graph, series, item, type) : BGR_SetSeriesLineType(graph, series, type);
    }
    int setLineWidth(int type, short width) const {
        return isItem ? BGR_SetItemLineTypeEx(graph, series, item, type, width)
                      : BGR_SetSeriesLineTypeEx(graph, series, type, width);
    }
};

// The graph named on a RecordView control, or the graph of any other control; null flags noted as fetched.
struct StyleCall {
    VmContext* frame;
    int argc;
    VmObject* control = nullptr;
    BgrGraphHandle graph = nullptr;
    bool isNull = false;

    // Fetches the control and, for a RecordView control, the graph name, so that the next fetch
    // gets the function's own first argument. The name is then taken off argc, which keeps the
    // argument limits below the same for both sorts of control.
    StyleCall(VmContext* f, int count) : frame(f), argc(count) {
        BOOL controlNull = FALSE;
        vmArgGetThisObject(frame, &control, &controlNull);
        isNull = controlNull || !control;
        if (control && vmIsRecordViewControl(frame, control)) {
            char* name = text();
            --argc;
            HWND window = vmControlGetHwnd(frame, control);
            if (window && name)
                graph = reinterpret_cast<BgrGraphHandle>(
                    rvSendMessage(window, RVM_GETGRAPH, 0, reinterpret_cast<LPARAM>(name)));
            // Freed after the lookup, the only use of the name.
            if (name)
                vmPoolFree(frame->pool, name);
        } else if (control) {
            graph = static_cast<BgrGraphHandle>(vmGraphOfControl(frame, control));
        }
    }

    char* text() {
        BOOL null = FALSE;
        char* value = vmArgGetString(frame, &null);
        isNull = isNull || null;
        return value;
    }
    short number() {
        BOOL null = FALSE;
        const short value = vmArgGetInt(frame, &null);
        isNull = isNull || null;
        return value;
    }
    short enumerated() {
        BOOL null = FALSE;
        const short value = vmArgGetBoolean(frame, &null);
        isNull = isNull || null;
        return value;
    }
    LONG longNumber() {
        BOOL null = FALSE;
        const LONG value = vmArgGetLong(frame, &null);
        isNull = isNull || null;
        return value;
    }
    // By-reference handles do not make the result null here.
    VmRefDescriptor* ref() {
        return reinterpret_cast<VmRefDescriptor*>(static_cast<uintptr_t>(vmArgGetRef(frame, nullptr)->data));
    }

    Place item() {
        // Series comes before item in the script. The numbers are not checked against the graph
        // here.
        const short series = number();
        const short item = number();
        return {graph, series, item, true};
    }
    Place namedSeries() {
        char* name = text();
        // Without a graph or a name the series is -1. ready() does not look at the series, so for
        // an unknown name the graph call's status decides the result.
        const int series = graph && name ? BGR_GetSeriesByName(graph, name) : -1;
        if (name)
            vmPoolFree(frame->pool, name);
        return {graph, series, 0, false};
    }

    bool ready() const { return !isNull && graph; }
    // A new call object only carries the result; whether it is null comes from the flags gathered
    // in this structure.
    int finish(bool done) {
        RvScriptCall call{frame, argc};
        return call.returnInt(done ? 1 : -1, isNull);
    }
    void repaint() const {
        if (HWND window = vmControlGetHwnd(frame, control)) {
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        }
    }
};

int getColour(StyleCall& s, const Place& place) {
    // The place was built as an argument of this function, so its fetches are already done. Kind
    // and reference are the next two arguments and must be read in this order.
    const Colour kind = colourOf(s.enumerated());
    VmRefDescriptor* ref = s.ref();
    COLORREF colour = 0;
    const bool done = s.ready() && place.getColour(kind, &colour) >= 0;
    // On failure the script's variable keeps its old value; the same holds for the getters below.
    if (done)
        vmRefSetLong(s.frame, ref, static_cast<LONG>(colour), 0);
    return s.finish(done);
}

int getFill(StyleCall& s, const Place& place) {
    VmRefDescriptor* ref = s.ref();
    short pattern = 0;
    const bool done = s.ready() && place.getFill(&pattern) >= 0;
    // The pattern is written with its type number, so that the variable gets an enumerated value
    // and not a plain number.
    if (done)
        vmRefSetEnum(s.frame, ref, kFillPattern, pattern, 0);
    return s.finish(done);
}

int getSymbol(StyleCall& s, const Place& place) {
    VmRefDescriptor* ref = s.ref();
    int symbol = 0;
    const bool done = s.ready() && place.getSymbol(&symbol) >= 0;
    if (done)
        vmRefSetEnum(s.frame, ref, kSymbol, static_cast<short>(symbol), 0);
    return s.finish(done);
}

int getLine(StyleCall& s, const Place& place, int widthAbove) {
    VmRefDescriptor* style = s.ref();
    // The width is optional. Series, item and style make 3 arguments, so an item passes 3 as the
    // limit and a fourth argument is the width; a series, with just name and style, passes 2.
    VmRefDescriptor* widthRef = s.argc > widthAbove ? s.ref() : nullptr;
    int type = 0;
    short width = 0;
    const bool done = s.ready() && place.getLine(&type, widthRef ? &width : nullptr) >= 0;
    if (done) {
        vmRefSetEnum(s.frame, style, kLineStyle, static_cast<short>(type), 0);
        if (widthRef)
            vmRefSetInt(s.frame, widthRef, width, 0);
    }
    return s.finish(done);
}

// The style value's type says what it sets; a colour kind takes its colour, and a line style its width, from the
// optional argument that follows it.
int setStyle(StyleCall& s, const Place& place, int extraAbove) {
    // Fetched as a raw value because its type is needed for the choice below; its null flag
    // therefore has to be joined by hand.
    const VmValue* style = vmArgGetValue(s.frame);
    s.isNull = s.isNull || (style->flags & VM_VALUE_NULL);
    const auto value = static_cast<short>(style->data);
    const bool hasExtra = s.argc > extraAbove;
    LONG extra = 0;
    // The getter follows the style: a line width is read as a short, anything else as a long,
    // which a colour needs. It is read before ready() so that a null here stops the change too.
    if (hasExtra)
        extra = style->type == kLineStyle ? s.number() : s.longNumber();
    if (!s.ready())
        return s.finish(false);
    int status = -1;
    switch (style->type) {
    case kFillPattern: status = place.setFill(value); break;
    // Without the extra argument the colour is 0, which is black.
    case kColourKind: status = place.setColour(colourOf(value), static_cast<COLORREF>(extra)); break;
    case kSymbol: status = place.setSymbol(value); break;
    case VM_TYPE_BOOLEAN:
        // For a series a Boolean sets the overlay; for an item it falls through and is taken as a
        // line style.
        if (!place.isItem) {
            status = BGR_SetSeriesOverlay(place.graph, place.series, value != 0);
            break;
        }
        [[fallthrough]];
    default:
        // The type is set first. Only when that succeeds and a width was given does a second call
        // repeat the type with the width.
        status = place.setLine(value);
        if (status >= 0 && hasExtra)
            status = place.setLineWidth(value, static_cast<short>(extra));
        break;
    }
    const bool done = status >= 0;
    if (done)
        s.repaint();
    return s.finish(done);
}

}  // namespace

int RV_API fngrDataStyleColor(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    return getColour(s, s.item());
}

int RV_API fngrSeriesStyleColor(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    return getColour(s, s.namedSeries());
}

int RV_API fngrDataStyleFillPat(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    return getFill(s, s.item());
}

int RV_API fngrSeriesStyleFillPat(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    return getFill(s, s.namedSeries());
}

int RV_API fngrDataStyleSymType(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    return getSymbol(s, s.item());
}

int RV_API fngrSeriesStyleSymType(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    return getSymbol(s, s.namedSeries());
}

int RV_API fngrDataStyleLine(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    return getLine(s, s.item(), 3);
}

int RV_API fngrSeriesStyleLine(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    return getLine(s, s.namedSeries(), 2);
}

int RV_API fngrSeriesStyleBool(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    const Place place = s.namedSeries();
    VmRefDescriptor* ref = s.ref();
    int flag = 0;
    // The overlay exists only for a series, so this calls the graph directly and not through
    // Place.
    const bool done = s.ready() && BGR_GetSeriesOverlay(place.graph, place.series, &flag) >= 0;
    if (done)
        vmRefSetBoolean(s.frame, ref, flag != 0, 0);
    return s.finish(done);
}

int RV_API fngrSetDataStyle(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    // Series, item and style are 3 arguments, so a fourth is the colour or width; for a series the
    // limit is 2.
    return setStyle(s, s.item(), 3);
}

int RV_API fngrSetSeriesStyle(VmContext* frame, int argc) {
    StyleCall s{frame, argc};
    return setStyle(s, s.namedSeries(), 2);
}
