/* The private window messages that drive a RecordView. Rows and columns count from 1. */
#ifndef RECORDVIEW_MESSAGES_H
#define RECORDVIEW_MESSAGES_H

enum RvPrivateMessage {
    RVM_FINISHCREATE = 1025, /* Builds the name tables and scroll bars once more, after creation. */
    RVM_EDITREFRESH = 1302,  /* Sets the editor's text again from the current item. */
    RVM_PRINT = 1303,        /* Prints. Answers 0, or -1 on failure. */
    RVM_UPDATE = 1304,       /* wParam 1: do not accept the pending text. lParam 1: keep the row status. */
    RVM_SAVEAS = 1305,       /* Saves the rows to a file. */
    RVM_RETRIEVE = 1306,  /* wParam: interactive. lParam: argument block, or null to prompt. Answers the row count. */
    RVM_DELETEROW = 1307, /* lParam: row, 0 for the current one. */
    RVM_SORT = 1308,
    RVM_SETSORT = 1309, /* lParam: criteria; null or "?" opens the dialog. */
    RVM_FILTER = 1310,
    RVM_SETFILTER = 1311, /* lParam: expression; null opens the dialog. */
    RVM_INSERTROW = 1312, /* lParam: row to insert before, 0 to append. Answers the new row. */
    RVM_GETROW = 1313,
    RVM_GETCOLUMN = 1314,   /* wParam 1: answers a pointer to the name in place of the number. */
    RVM_SCROLLTOROW = 1315, /* lParam: row. The scroll messages answer the first visible row. */
    RVM_SCROLLNEXTROW = 1316,
    RVM_SCROLLPRIORROW = 1317,
    RVM_SCROLLNEXTPAGE = 1318,
    RVM_SCROLLPRIORPAGE = 1319,
    RVM_ROWCOUNT = 1320,
    RVM_DELETEDCOUNT = 1321,
    RVM_FILTEREDCOUNT = 1322,
    RVM_MODIFIEDCOUNT = 1323,
    RVM_SCROLLFIRST = 1324,
    RVM_NAV5 = 1325,
    RVM_SCROLLLAST = 1326,
    RVM_NAV7 = 1327,
    RVM_IMPORT = 1328, /* lParam: import request. */
    RVM_RESET = 1329,
    RVM_SETTABORDER = 1330,    /* wParam: column. lParam: tab number. Answers the previous number. */
    RVM_SELECTROW = 1333,      /* wParam: select or not. lParam: row, 0 for all. */
    RVM_GETSELECTEDROW = 1334, /* lParam: row after which to search. */
    RVM_GETCLICKEDCOLUMN = 1335,
    RVM_GETCLICKEDROW = 1336,
    RVM_ISSELECTED = 1337, /* lParam: row. */
    RVM_ACCEPTTEXT = 1338,
    RVM_GETSQLSELECT = 1339, /* lParam: address of a text pointer; free the text with rvStgFree. */
    RVM_RESERVED = 1340,     /* Answers -1. */
    RVM_SETSQLSELECT = 1341, /* lParam: SQL text. */
    RVM_RESELECTROW = 1342,  /* wParam: RV_BUFFER_ number. lParam: row in that buffer. Answers 1, or -1. */
    RVM_GETBORDER = 1343,    /* wParam: column. */
    RVM_SETBORDER = 1344,    /* wParam: column. lParam: style. */
    RVM_SETROWFOCUS = 1345,  /* wParam: indicator kind or bitmap. lParam: its x and y offset. */
    RVM_HIDEEDIT = 1346,
    RVM_GETSYSKEY = 1347, /* The key of the RVN_SYSTEM_KEY event being delivered. */
    RVM_NAV12 = 1348,
    RVM_ACCELERATOR = 1349, /* wParam: character. */
    RVM_RESETTRANS = 1350,  /* lParam: a transaction that is going away. */
    RVM_PRINTCANCEL = 1351,
    RVM_OLECELLSAVE = 1352,
    RVM_GETEDITWINDOW = 1353,
    RVM_GETGRAPH = 1354,       /* lParam: object name. */
    RVM_GETCHILD = 1355,       /* lParam: object name. */
    RVM_MATCHNAME = 1356,      /* lParam: definition name. */
    RVM_FOCUSCOLUMNS = 1357,   /* Answers the number of columns that take the focus. */
    RVM_FETCHCOUNT = 1358,     /* Answers the number of rows fetched so far. */
    RVM_LOADVALUES = 1359,     /* lParam: block of typed values. */
    RVM_OLECLOSE = 1360,       /* lParam: window to close afterwards. */
    RVM_SETCHARMETRICS = 1361, /* lParam: font. */
    /* wParam: 1 Describe, 2 an item, 3 save the rows, as the profile file "lwqarvi.ini" asks; the answer is written to
       whatever file its "Output" section names, for a test driver on the same machine. */
    RVM_QAHOOK = 1362,
    RVM_SETCALLBACK = 1363, /* lParam: a WNDPROC that receives the events, or null. */
    RVM_GETBUTTON = 1364,   /* wParam, lParam: size and buffer for the name. Answers the row. */
    RVM_ISDROPDOWN = 1365,
    RVM_PRINTDIALOG = 1366,
};

#endif
