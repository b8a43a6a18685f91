// The numbers of the RecordView's own message box. They are macros because the resource compiler reads them too.
#pragma once

#define IDD_MESSAGE_BOX 11
#define IDC_LONG_MESSAGE 110
#define IDC_SHORT_MESSAGE 111
#define IDC_MESSAGE_ICON 112
