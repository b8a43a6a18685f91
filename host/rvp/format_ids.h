// The format dialog's numbers, for the resource compiler too.
#pragma once

#define IDD_FORMAT 100
#define IDC_FORMAT_TEXT 101
#define IDC_FORMAT_LIST 102
