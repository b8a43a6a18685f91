/* The window classes, and the RecordView's own bits in the low word of the window style. */
#ifndef RECORDVIEW_STYLES_H
#define RECORDVIEW_STYLES_H

#define RV_CLASS_VIEW "kfrv60"
#define RV_CLASS_LIST "kfrvlb60"
#define RV_CLASS_STATIC "kfrvst60"
#define RV_CLASS_RICH_TEXT "KFRTC60RV"

/* A WS_POPUP RecordView sends its events to the window kept under this window property. */
#define RV_PROP_OWNER "rvprop"

#define RVS_SPLIT_SCROLL 0x0001   /* The horizontal scroll bar can be split into two panes. */
#define RVS_LIVE_SCROLL 0x0002    /* Rows follow the thumb while it is dragged. */
#define RVS_SELECT_CURRENT 0x0004 /* The selection follows the current row. */
#define RVS_DROP_DOWN 0x0010      /* The list of a drop-down column. */
#define RVS_STAYS_OPEN 0x0020     /* With RVS_DROP_DOWN: choosing a row does not hide the list. */
#define RVS_NESTED 0x0040         /* The child of a nested report. */
#define RVS_FROM_TITLE 0x0080     /* The title names the definition, as "library(object)". */
#define RVS_NO_MARGINS 0x0100     /* Pages have neither margins nor rulers. */
#define RVS_KEEP_COLUMNS 0x0200   /* Moving the current cell never scrolls sideways. */
#define RVS_NO_UI 0x0400          /* Nothing is painted or shown; events reach only a callback. */
#define RVS_RIGHT_TO_LEFT 0x0800

#endif
