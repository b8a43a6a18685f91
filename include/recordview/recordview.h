/* The whole C interface of the RecordView library. */
#ifndef RECORDVIEW_RECORDVIEW_H
#define RECORDVIEW_RECORDVIEW_H

#include <recordview/base.h>
#include <recordview/columns.h>
#include <recordview/connection.h>
#include <recordview/crosstab.h>
#include <recordview/database.h>
#include <recordview/dialogs.h>
#include <recordview/events.h>
#include <recordview/exchange.h>
#include <recordview/generate.h>
#include <recordview/graph.h>
#include <recordview/graph_dialogs.h>
#include <recordview/graph_types.h>
#include <recordview/handle.h>
#include <recordview/inspect.h>
#include <recordview/inspect_records.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/objects.h>
#include <recordview/ole.h>
#include <recordview/properties.h>
#include <recordview/results.h>
#include <recordview/rich_text.h>
#include <recordview/rows.h>
#include <recordview/script.h>
#include <recordview/storage.h>
#include <recordview/styles.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#endif
