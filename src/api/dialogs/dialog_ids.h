// The numbers of the dialogs that the data operations open. They are macros because the resource compiler reads them
// too; they are fixed, since help files and hosts refer to them.
#pragma once

#define IDD_FILTER 7
#define IDD_ARGUMENTS 9
#define IDD_SORT 14
#define IDD_CRITERIA 16
#define IDD_EXPRESSION 18
#define IDD_CROSSTAB 19

// The expression dialog.
#define IDC_EXPR_TEXT 110
#define IDC_EXPR_VERIFY 111
#define IDC_EXPR_COLUMNS 112
#define IDC_EXPR_FUNCTIONS 113
#define IDC_EXPR_PLUS 114
#define IDC_EXPR_MINUS 115
#define IDC_EXPR_OPEN 116
#define IDC_EXPR_TIMES 117
#define IDC_EXPR_DIVIDE 118
#define IDC_EXPR_CLOSE 119
#define IDC_EXPR_HELP 122

// The filter dialog.
#define IDC_FILTER_TEXT 103
#define IDC_FILTER_VERIFY 104
#define IDC_FILTER_FUNCTIONS 105
#define IDC_FILTER_COLUMNS 106
#define IDC_FILTER_LESS 107
#define IDC_FILTER_GREATER 108
#define IDC_FILTER_AT_LEAST 109
#define IDC_FILTER_AT_MOST 110
#define IDC_FILTER_OPEN 112
#define IDC_FILTER_CLOSE 113
#define IDC_FILTER_HELP 114

// The retrieval-argument dialog: row k of the four has the controls IDC_ARG_MARKER + 5k and on.
#define IDC_ARG_MARKER 110
#define IDC_ARG_POSITION 111
#define IDC_ARG_NAME 112
#define IDC_ARG_TYPE 113
#define IDC_ARG_VALUE 114
#define IDC_ARG_SCROLL 130
#define IDC_ARG_HELP 131
#define IDC_ARG_GROUP 132

// The sort dialog.
#define IDC_SORT_KEYS 111
#define IDC_SORT_SOURCE 112
#define IDC_SORT_STEP1 113
#define IDC_SORT_STEP2 114
#define IDC_SORT_HELP 116

// The criteria dialog.
#define IDC_CRITERIA_FRAME 110
#define IDC_CRITERIA_GRID 111
#define IDC_CRITERIA_HELP 112
#define IDC_CRITERIA_HEADING 113  // The labels of the grid's heading, first row and second row.

// The crosstab dialog.
#define IDC_CROSSTAB_HELP 110
#define IDC_CROSSTAB_COLUMNS 111
#define IDC_CROSSTAB_ROWS 112
#define IDC_CROSSTAB_VALUES 113
#define IDC_CROSSTAB_SOURCE 114
#define IDC_CROSSTAB_STEP1 115
#define IDC_CROSSTAB_STEP2 116
#define IDC_CROSSTAB_STEP3 117
#define IDC_CROSSTAB_REBUILD 118
