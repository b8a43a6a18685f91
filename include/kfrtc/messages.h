/* The messages that the rich-text control answers in a KFRTC60RV window. */
#ifndef KFRTC_MESSAGES_H
#define KFRTC_MESSAGES_H

enum RtcMessage {
    RTC_CLEAR = 3001,        /* Deletes the selection. */
    RTC_SETFIELDTEXT = 3004, /* lParam: the text for the current input field. */
    RTC_INSERTFIELD = 3006,  /* wParam: field flags. lParam: its name. */
    RTC_PAGECOUNT = 3010,
    RTC_PASTE = 3011,
    RTC_PREVIEW = 3013, /* wParam: on or off. */
    RTC_SELECTALL = 3023,
    RTC_GETDOCUMENT = 3048, /* lParam: a buffer for the current section's RTF and a terminator. */
    RTC_GETDOCUMENTLENGTH = 3049,
    RTC_INSERTDOCUMENT = 3050, /* wParam: an RtcBand, or 0 for the detail. lParam: RTF, which replaces the selection. */
    RTC_ROWSCHANGED = 3051,    /* The rows were replaced. */
    RTC_CURRENTPAGE = 3055,
    RTC_SETPOSITION = 3056, /* wParam: character. lParam: line. */
    RTC_EDITHEADER = 3057,  /* These three choose the current section. */
    RTC_EDITFOOTER = 3058,
    RTC_EDITDETAIL = 3059,
    RTC_SETOPTION = 3070,      /* wParam: an RtcOption. lParam: its value. */
    RTC_GETOPTION = 3071,      /* wParam: an RtcOption. */
    RTC_ADDCOMPUTE = 3095,     /* lParam: the description of a computed field. */
    RTC_CURRENTROW = 3096,     /* From 1. */
    RTC_FIELDATPOINTER = 3098, /* Answers the name of the field under the mouse, or null. */
    RTC_GETFIELDTEXT = 3100,   /* Answers the text of the current input field, or null. */
    RTC_GETFIELDTEXTLENGTH = 3101,
    RTC_ITEMCHANGED = 3102,   /* wParam: column. lParam: row, from 0. */
    RTC_START = 3104,         /* The RecordView is complete: show the first row. */
    RTC_REFRESHFIELDS = 3106, /* Columns or computed fields have changed. */
    RTC_BANDATPOINTER = 3113, /* Answers an RtcBand, or 0. */
    RTC_ROWSPERPAGE = 3114,
    RTC_SETCURRENTFIELD = 3122 /* wParam: column. lParam: row. Answers a negative number on failure. */
};

/* In the RTF of a document, an input field is its name between these two. */
#define RTC_FIELD_OPEN "{\\field{\\*\\fldinst INPUTFIELD "
#define RTC_FIELD_CLOSE "}{\\fldrslt }}"

enum RtcBand { RTC_BAND_DETAIL = 1, RTC_BAND_HEADER = 2, RTC_BAND_FOOTER = 3 };

enum RtcOption {
    RTC_WORDWRAP = 3072,
    RTC_RETURNSVISIBLE = 3073,
    RTC_SPACESVISIBLE = 3074,
    RTC_TABSVISIBLE = 3075,
    RTC_HEADERFOOTER = 3076,
    RTC_INPUTFIELDSVISIBLE = 3077,
    RTC_PICTUREFRAME = 3078,
    RTC_INPUTFIELDNAMESVISIBLE = 3079,
    RTC_POPMENU = 3080,
    RTC_BACKCOLOR = 3082,
    RTC_INPUTFIELDBACKCOLOR = 3083,
    RTC_TABBAR = 3084,
    RTC_RULERBAR = 3085,
    RTC_TOOLBAR = 3086,
    RTC_DISPLAYONLY = 3087
};

#endif
