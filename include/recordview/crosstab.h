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

/* A change of a crosstab's three lists: the new lists, and which result columns of `mapped` (the definition that a
   dynamic crosstab is generated from, or the crosstab) stand for which of the new row and value expressions. Made by
   rvCrosstabBuildModel; it belongs to the crosstab that compiled it and ends when a modify below has used it, or with
   that crosstab. */
typedef struct RvCrosstabModel RvCrosstabModel;

/* The lists are compiled against the source columns of `compiler`, or of `mapped` when it is null. Null without a
   crosstab object in `mapped`, or when a list does not compile or is empty. */
RvCrosstabModel* RV_API rvCrosstabBuildModel(RvHandle mapped, const char* columns, const char* rows, const char* values,
                                             RvHandle compiler);
/* A dynamic presentation for the model's lists, as rvCrosstabDefDynamic makes one, whose row columns and value
   columns keep the names and looks of those that they stood for. The crosstab object takes the new lists. */
HWND RV_API rvCrosstabModifyDynamic(RvHandle crosstab, RvHandle* generated, RvCrosstabModel* model);
/* The same for a static presentation over the source rows that the crosstab keeps: 0 without one. */
HWND RV_API rvCrosstabModifyStatic(RvHandle crosstab, RvHandle* generated, RvCrosstabModel* model);

#pragma pack(push, 1)
/* What rvCrosstabSortCmp compares: the column expression or, when `columnsMode` is 0, the row expression at the
   level (counted from 0) of the crosstab's lists. */
typedef struct RvCrosstabSortContext {
    RvHandle crosstab;
    int32_t columnsMode;
    uint16_t columnLevel;
    int32_t rowsMode;
    uint16_t rowLevel;
} RvCrosstabSortContext;
#pragma pack(pop)

RV_STATIC_ASSERT(sizeof(RvCrosstabSortContext) == 16);

/* The order of two of the crosstab's source rows (counted from 1) by the expression: negative when the first comes
   first, 0 when they group together. Nulls come first. 0 when neither mode is set or a row or level does not exist. */
int32_t RV_API rvCrosstabSortCmp(const RvCrosstabSortContext* context, LONG first, LONG second);

/* Lets the user define the crosstab of a RecordView window: 1 when the dialog ended with OK, else 0. */
int RV_API rvCrosstabDLG(HWND window);
INT_PTR RV_API rvCrosstabDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

RV_END_DECLS

#endif
