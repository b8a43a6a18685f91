// The dialog that a print job shows while it runs.
#pragma once

#define IDD_PRINT_CANCEL 6
#define IDC_PRINT_PROGRESS 132
