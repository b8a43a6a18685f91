/* The handle of a compiled or loaded definition. */
#ifndef RECORDVIEW_HANDLE_H
#define RECORDVIEW_HANDLE_H

#define RV_HANDLE_TAG "krv"

/* A live handle points at the tag. Everything else about it is private. */
typedef struct RvHandleRecord {
    char tag[4];
} RvHandleRecord;

typedef RvHandleRecord* RvHandle;

#endif
