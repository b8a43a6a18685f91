/* Result codes of the C interface, and the numbers of buffers. */
#ifndef RECORDVIEW_RESULTS_H
#define RECORDVIEW_RESULTS_H

#define RV_OK 0
#define RV_ERROR (-1)        /* The operation failed, or the window was destroyed while it ran. */
#define RV_BAD_ROW (-1)      /* The row is not in the buffer. */
#define RV_BAD_COLUMN (-2)   /* No such column, or it has no column object. */
#define RV_NO_CURRENT (-3)   /* There is no current row, column or statement. */
#define RV_BAD_VALUE (-4)    /* The column cannot hold the value. */
#define RV_BAD_ARGUMENT (-5) /* Not a RecordView, a bad argument, or not allowed in this state. */
#define RV_NO_OBJECT (-6)    /* No such object, or no value to give. */
#define RV_FAILED (-7)       /* The database, an expression or a Modify statement was refused. */
#define RV_STORAGE_ERROR (-8)

#define RV_BUFFER_PRIMARY 0
#define RV_BUFFER_DELETE 1
#define RV_BUFFER_FILTER 2

#endif
