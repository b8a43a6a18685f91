// The Print dialog that may come before a print job.
#pragma once

#define IDD_PRINT 3502
#define IDC_PRINT_PRINTER 3110
#define IDC_PRINT_COPIES 3111
#define IDC_PRINT_ALL 3112
#define IDC_PRINT_CURRENT 3113
#define IDC_PRINT_PAGES 3114
#define IDC_PRINT_PAGE_LIST 3115
#define IDC_PRINT_INCLUDE 3116
#define IDC_PRINT_SETUP 3117
#define IDC_PRINT_TO_FILE 3119
#define IDC_PRINT_COLLATE 3120
