// The numbers of the viewer's resources and of their controls.
#pragma once

#define IDD_PROMPT 100
#define IDC_PROMPT_LABEL 101
#define IDC_PROMPT_TEXT 102
