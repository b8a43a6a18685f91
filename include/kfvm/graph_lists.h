/* The owner-drawn lists of the graph's property pages: line styles, fonts and colours. The pages keep the lists' item
 * data; drawing and measuring go through these functions. */
#ifndef KFVM_GRAPH_LISTS_H
#define KFVM_GRAPH_LISTS_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

/* A line-style combo box of the styles solid, dash, dot, dash-dot, dash-dot-dot and none, whose item data are the
 * style + 1, and 0 for none. Fills it and selects the item with that data. */
int VM_API vmGraphDlgControl(HWND list, int selected, int fill, int reserved);
BOOL VM_API vmLineStyleDrawItem(const DRAWITEMSTRUCT* item);

/* The installed font faces. */
typedef struct VmFontList VmFontList;
VmFontList* VM_API vmGraphDlgCtlG(void* pool, int reserved, int averageWidth, int height, int kinds);
void VM_API vmGraphDlgCtlB(VmFontList* fonts);
/* Gives a face the spelling under which it is listed, if it is; the buffer holds LF_FACESIZE characters. */
void VM_API vmGraphDlgCtlA(VmFontList* fonts, char* face);
void VM_API vmGraphDlgCtlD(VmFontList* fonts, HWND combo);
/* The sizes, in points, that suit the face. */
void VM_API vmGraphDlgCtlE(VmFontList* fonts, const char* face, HWND combo);
BOOL VM_API vmGraphDlgCtlC(VmFontList* fonts, const DRAWITEMSTRUCT* item);
void VM_API vmGraphDlgCtlF(MEASUREITEMSTRUCT* item, int averageWidth, int height);

/* A colour combo box whose item data are colour words: the usual colours, and for a background (which = 1) also
 * transparent (VM_COLOR_TRANSPARENT). */
#define VM_COLOR_TRANSPARENT 0x20000000u
void VM_API vmGraphDlgFontA(void* hostContext, HWND list, int reserved, int which);
/* Selects the colour, which joins the list when it is not one of its own. */
void VM_API vmGraphDlgValue(void* hostContext, HWND list, DWORD color);
BOOL VM_API vmGraphDlgFontC(const DRAWITEMSTRUCT* item);
void VM_API vmGraphDlgFontB(HWND page, MEASUREITEMSTRUCT* item);

VM_END_DECLS

#endif
