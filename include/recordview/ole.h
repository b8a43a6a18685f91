/* What the host sees of the OLE objects that a RecordView shows. */
#ifndef RECORDVIEW_OLE_H
#define RECORDVIEW_OLE_H

#include <recordview/base.h>

#include <kfvm/ole.h>

RV_BEGIN_DECLS

/* Kept by each RecordView from its first server object on; the host may change it at any time. */
typedef struct RvOleControlInfo {
    HWND window;       /* the RecordView's */
    HWND borderWindow; /* moved into the tool space that an active object leaves, when the frame is top-level */
    /* [0] is handed to the active object when it asks for the frame's keys (set it during RVN_OLE_QUERY_VALUE);
       [1] holds the command of such a key pressed in the object (read it during RVN_OLE_REPORT_VALUE). */
    LONG hostValues[2];
    short topLevel; /* 1: the frame of an active object is the top-level window, otherwise the parent */
} RvOleControlInfo;

/* Null for a window that is not a RecordView. */
RvOleControlInfo* RV_API rvOleGetControlInfo(HWND window);

/* For every ole object: with `release` its server object is freed, otherwise it is sent the rows again before it
   is next drawn. Answers 1. */
short RV_API rvOleReset(HWND window, BOOL release);
/* Ends the in-place activation of the active ole object: 1 when none is active afterwards, 0 when the object keeps
   it for now. Unless `keep` is set the RecordView then tries again later, and afterwards closes `closeAfterwards`
   when that is not null. */
short RV_API rvOleDeactivate(HWND window, BOOL keep, HWND closeAfterwards);
/* Tells the active ole object that the frame gained or lost the activation; and that the frame's client area
   changed. 0, or a negative code when no object is active in place. */
short RV_API rvOleIPactivate(HWND window, BOOL active);
short RV_API rvOleIPResize(HWND window);

#pragma pack(push, 1)
/* What rvOleSortCmp orders: the rows of a RecordView window by the groupby keys of one of its ole objects, as they
   are sent to the object's server. */
typedef struct RvOleSortContext {
    HWND window;
    const char* object; /* the ole object's name */
} RvOleSortContext;
#pragma pack(pop)

RV_STATIC_ASSERT(sizeof(RvOleSortContext) == 8);

/* The order of two rows of the primary buffer (counted from 1): negative when the first comes first, 0 when they
   form one line. The first key that differs decides; nulls come first. 0 for an object without keys, a name that is
   no ole object, or a row that does not exist. */
short RV_API rvOleSortCmp(const RvOleSortContext* context, LONG first, LONG second);

/* What the container of an ole object tells it; `object` is the data the container was given with the callback. */
long RV_API RV_ole_control_notify(void* object, VmOleNotice* notice);

RV_END_DECLS

#endif
