/* The events of a RecordView. Each arrives as WM_COMMAND with its code in the high word of wParam; the handler reads
   the arguments through rvGetNotifyArgs and replies through rvSetRC. */
#ifndef RECORDVIEW_EVENTS_H
#define RECORDVIEW_EVENTS_H

#define RV_EVENT_ARGUMENTS 6

typedef enum RvEventCode {
    RVN_ITEM_CHANGED = 0x100,         /* row, object, text. Reply 1 rejects with an error, 2 silently. */
    RVN_ITEM_ERROR = 0x200,           /* row, object, text. Reply 1 no message, 2 accept, 3 reject and move on. */
    RVN_RETRIEVE_START = 0x300,       /* Reply 1 cancels, 2 keeps the rows that are there. */
    RVN_RETRIEVE_END = 0x301,         /* row count. */
    RVN_RETRIEVE_ROW = 0x302,         /* rows so far. A reply stops the retrieve. */
    RVN_UPDATE_START = 0x400,         /* A reply cancels. */
    RVN_UPDATE_END = 0x401,           /* rows inserted, updated, deleted. */
    RVN_DOUBLE_CLICKED = 0x500,       /* x, y, row, object. A reply ends the click. */
    RVN_CLICKED = 0x501,              /* x, y, row, object. A reply ends the click. */
    RVN_RIGHT_DOUBLE_CLICKED = 0x502, /* x, y, row, object. */
    RVN_DB_ERROR = 0x600,             /* code, message, SQL, buffer, row. A reply hides the message box. */
    RVN_ITEM_FOCUS_CHANGED = 0x700,   /* row, object. */
    RVN_ROW_FOCUS_CHANGED = 0x800,    /* row. */
    RVN_ROW_CHOSEN = 0x801,           /* With RVS_SELECT_CURRENT: the user picked the current row. */
    RVN_ROW_FOCUS_CHANGING = 0x802,   /* current row, new row. A reply keeps the current row. */
    RVN_TAB_OUT = 0x900,
    RVN_BACK_TAB_OUT = 0x901,
    RVN_TAB_UP_OUT = 0x902,
    RVN_TAB_DOWN_OUT = 0x903,
    RVN_ENTER_KEY = 0x904, /* A reply consumes the key. */
    RVN_KILL_FOCUS = 0x905,
    RVN_SET_FOCUS = 0x906,
    RVN_MOUSE_MOVE = 0x907,        /* x, y, row, object. */
    RVN_LEFT_BUTTON_UP = 0x909,    /* x, y, row, object. */
    RVN_RIGHT_BUTTON_DOWN = 0x90A, /* x, y, row, object. */
    RVN_RIGHT_BUTTON_UP = 0x90B,   /* x, y, row, object. */
    RVN_EDIT_CHANGED = 0x90C,      /* row, object, text. */
    RVN_HSCROLL = 0x90D,           /* position, pane. */
    RVN_VSCROLL = 0x90E,           /* position. */
    RVN_SQL_PREVIEW = 0x90F,       /* request, statement kind, SQL, buffer, row. Reply 1 stops, 2 skips. */
    RVN_RESIZED = 0x910,           /* size type, width, height. */
    RVN_MOVED = 0x911,
    RVN_SYSTEM_KEY = 0x912,  /* A reply consumes the key. */
    RVN_PRINT_START = 0x913, /* page count. */
    RVN_PRINT_PAGE = 0x914,  /* page, copy. A reply skips the page. */
    RVN_PRINT_END = 0x915,   /* sheets sent. */
    RVN_KEY_DOWN = 0x916,    /* virtual key, 1 Shift + 2 Ctrl. A reply consumes the key. */
    RVN_DROP_DOWN = 0x917,   /* A reply keeps the list closed. */
    RVN_GRAPH_CREATED = 0x918,
    RVN_MARGIN_CHANGED = 0x919,
    RVN_NC_HIT_TEST = 0x920, /* A reply is the message's result, as for the other non-client events. */
    RVN_NC_RIGHT_BUTTON_DOWN = 0x921,
    RVN_MESSAGE_TEXT = 0x922, /* progress text. */
    RVN_NC_LEFT_BUTTON_DOWN = 0x923,
    RVN_NC_DOUBLE_CLICKED = 0x924,
    RVN_NEED_TRANSACTION = 0x925, /* The handler may call rvSetTrans. */
    RVN_OLE_ACTIVATED = 0x926,
    RVN_OLE_DEACTIVATED = 0x927,
    RVN_OLE_QUERY_VALUE = 0x928,
    RVN_OLE_REPORT_VALUE = 0x929,
    RVN_OLE_MOUSE_ACTIVATE = 0x930,
    RVN_OLE_FRAME_INACTIVE = 0x931,
    RVN_OLE_FRAME_ACTIVE = 0x932,
    RVN_BUTTON_CLICKING = 0x933, /* row, object. A reply cancels the action. */
    RVN_BUTTON_CLICKED = 0x934,  /* row, result of the action, object. */
} RvEventCode;

/* The bits of the first mask of rvSetEventFlags. An event without a bit is always fired. */
#define RVE1_RETRIEVE_START 0x00000001u
#define RVE1_RETRIEVE_ROW 0x00000002u
#define RVE1_RETRIEVE_END 0x00000004u
#define RVE1_RESIZED 0x00000008u
#define RVE1_RIGHT_BUTTON_UP 0x00000010u
#define RVE1_RIGHT_BUTTON_DOWN 0x00000020u
#define RVE1_RIGHT_DOUBLE_CLICKED 0x00000040u
#define RVE1_ENTER_KEY 0x00000080u
#define RVE1_PRINT_START 0x00000100u
#define RVE1_PRINT_PAGE 0x00000200u
#define RVE1_MARGIN_CHANGED 0x00000400u
#define RVE1_PRINT_END 0x00000800u
#define RVE1_MOUSE_MOVE 0x00001000u
#define RVE1_MESSAGE_TEXT 0x00002000u
#define RVE1_LEFT_BUTTON_UP 0x00004000u
#define RVE1_DOUBLE_CLICKED 0x00008000u
#define RVE1_CLICKED 0x00010000u
#define RVE1_KILL_FOCUS 0x00020000u
#define RVE1_KEY_DOWN 0x00040000u
#define RVE1_ITEM_ERROR 0x00080000u
#define RVE1_ITEM_FOCUS_CHANGED 0x00100000u
#define RVE1_ITEM_CHANGED 0x00200000u
#define RVE1_HSCROLL 0x00400000u
#define RVE1_GRAPH_CREATED 0x00800000u
#define RVE1_DROP_DOWN 0x01000000u
#define RVE1_DB_ERROR 0x20000000u
#define RVE1_EDIT_CHANGED 0x40000000u
#define RVE1_BACK_TAB_OUT 0x80000000u

/* The bits of the second mask. */
#define RVE2_ROW_FOCUS_CHANGING 0x00400000u
#define RVE2_VSCROLL 0x00800000u
#define RVE2_UPDATE_START 0x01000000u
#define RVE2_UPDATE_END 0x02000000u
#define RVE2_TAB_UP_OUT 0x04000000u
#define RVE2_TAB_OUT 0x08000000u
#define RVE2_TAB_DOWN_OUT 0x10000000u
#define RVE2_SQL_PREVIEW 0x20000000u
#define RVE2_SET_FOCUS 0x40000000u
#define RVE2_ROW_FOCUS_CHANGED 0x80000000u

#endif
