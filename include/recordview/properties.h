/* The property interface: how a host's scripts walk a path such as rv.data[1,2] or rv.name.visible into a RecordView.
 * The host makes the object of the control's storage with rvCreateObjectStorage; every further step of the path is a
 * call on a host object of class RV_CLASS_OBJECT_HANDLE, which consumes one reference to it. */
#ifndef RECORDVIEW_PROPERTIES_H
#define RECORDVIEW_PROPERTIES_H

#include <kfvm/script.h>
#include <recordview/base.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { RV_CLASS_OBJECT_HANDLE = 16514 };

/* Run-time errors of the steps. */
enum {
    RV_ERROR_NO_PROPERTY = 20536,
    RV_ERROR_BAD_VALUE_TYPE = 20537,
    RV_ERROR_BAD_SUBSCRIPTS = 20538,
    RV_ERROR_PROPERTY = 20539,
    RV_ERROR_BAD_COLUMN = 20559,
    RV_ERROR_BAD_ROW = 20560
};

/* The error event's actions, set through its by-reference action argument. */
enum { RV_ERROR_ACTION_FAIL = 0, RV_ERROR_ACTION_IGNORE = 1, RV_ERROR_ACTION_SUBSTITUTE = 3 };
enum { RV_ENUM_ERROR_ACTION = 16401 };

/* The native record (slot 1) for the control's object, or null when the window has no RecordView. The host object is
 * the one that the error event of the RecordView is fired on. */
void* RV_API rvCreateObjectStorage(HWND window, VmObject* hostObject, VmContext* session);
/* Frees the native record of the object called on; the host calls it as the object goes. */
int RV_API rvDestroyObjectStorage(VmContext* frame, int argc);

/* Steps. Arguments: the word; for the Item forms a subscript count and an array of subscripts; then the final flag
 * (reading) or the value (assigning). */
int RV_API rvGetProperty(VmContext* frame, int argc);
int RV_API rvGetPropertyItem(VmContext* frame, int argc);
short RV_API rvSetProperty(VmContext* frame, int argc);
short RV_API rvSetPropertyItem(VmContext* frame, int argc);
int RV_API rvInvokeMethod(VmContext* frame, int argc);

#ifdef __cplusplus
}
#endif

#endif
