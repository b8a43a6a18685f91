/* Generating a crosstab's presentation from its crosstab object. */
#ifndef RECORDVIEW_CROSSTAB_H
#define RECORDVIEW_CROSSTAB_H

#include <windows.h>

#include <recordview/base.h>
#include <recordview/handle.h>

RV_BEGIN_DECLS

/* A static presentation whose value columns are the column values of the rows the definition holds, in a hidden
   window that belongs to the caller; the new definition goes to *generated. 0 without a crosstab object, its three
   lists or a row. */
HWND RV_API rvCrosstabDef(RvHandle definition, RvHandle* generated);
/* The same for a dynamic presentation, whose value columns stand for those that each retrieve calculates. It needs
   no rows. */
HWND RV_API rvCrosstabDefDynamic(RvHandle definition, RvHandle* generated);

/* Lets the user define the crosstab of a RecordView window: 1 when the dialog ended with OK, else 0. */
int RV_API rvCrosstabDLG(HWND window);

RV_END_DECLS

#endif
