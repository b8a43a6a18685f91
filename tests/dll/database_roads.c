/* Retrieves, edits and updates through ODBC as a host written in C would: on a connection of the RecordView's own, and
   in the caller's transaction. */
#include <kfvm/database.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/events.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/syntax.h>
#include <recordview/window.h>
#include <stdio.h>
#include <string.h>

#include "check.h"

static const char kConnection[] = "DRIVER=SQLite3;Database=roads.db;SyncPragma=OFF;Timeout=200";

static const char kDefinition[] =
    "release 6; recordview(units=1) detail(height=20)"
    " table(column=(type=long key=yes update=yes name=id dbname=\"t.id\")"
    " column=(type=char(10) update=yes name=name dbname=\"t.name\")"
    " retrieve=\"select id, name from t where id > :low order by id\" update=\"t\" arguments=((\"low\", number)))"
    " column(band=detail id=1 x=\"0\" y=\"0\" width=\"50\" height=\"18\" tabsequence=10)"
    " column(band=detail id=2 x=\"60\" y=\"0\" width=\"90\" height=\"18\" tabsequence=20)";

static WORD events[64];
static int eventCount;

static LRESULT CALLBACK recordEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)window, (void)message, (void)lParam;
    if (eventCount < (int)ARRAYSIZE(events))
        events[eventCount++] = HIWORD(wParam);
    return 0;
}

static void run(VmDbStatement* statement, const char* sql) {
    CHECK(vmDbPrepare(statement, sql) == VM_DB_OK);
    CHECK(vmDbExecute(statement, NULL, 0) == VM_DB_OK);
}

/* The names in the table, in the order of their keys, separated by commas. */
static void namesIn(VmDbStatement* statement, char* names, size_t size) {
    const VmDbValue* row = NULL;
    size_t count = 0;
    names[0] = 0;
    CHECK(vmDbPrepare(statement, "select name from t order by id") == VM_DB_OK);
    CHECK(vmDbExecute(statement, NULL, 0) == VM_DB_OK);
    while (vmDbFetch(statement, &row, &count) == VM_DB_OK && count == 1) {
        if (names[0])
            strncat(names, ",", size - strlen(names) - 1);
        strncat(names, row[0].isNull ? "NULL" : row[0].as.bytes.data, size - strlen(names) - 1);
    }
    vmDbCloseCursor(statement);
}

/* Keeps the rows above 1, renames the first of them, deletes the last and adds one. */
static void editAndUpdate(HWND window) {
    const double low = 1;
    unsigned char block[RV_ARG_BLOCK_SIZE(1)];
    RvArgSlot slot = {RV_ARG_NUMBER, RV_ARG_SINGLE, &low};
    const uint16_t count = 1;
    memcpy(block, &count, sizeof count);
    memcpy(block + offsetof(RvArgBlock, slots), &slot, sizeof slot);

    eventCount = 0;
    CHECK(rvRetrieve(window, (const RvArgBlock*)block, TRUE) == 3);
    CHECK(eventCount == 6 && events[0] == RVN_RETRIEVE_START && events[1] == RVN_SQL_PREVIEW &&
          events[2] == RVN_RETRIEVE_ROW && events[4] == RVN_RETRIEVE_ROW && events[5] == RVN_RETRIEVE_END);

    CHECK(rvSetItemString(window, 1, 2, "zwei") == 0);
    CHECK(SendMessageA(window, RVM_DELETEROW, 0, 3) == 1);
    CHECK(SendMessageA(window, RVM_INSERTROW, 0, 0) == 3);
    const LONG id = 9;
    CHECK(rvSetItemLong(window, 3, 1, &id) == 0);
    CHECK(rvSetItemString(window, 3, 2, "neun") == 0);
    CHECK(SendMessageA(window, RVM_UPDATE, 0, 0) == 0);
}

int main(void) {
    char names[100];
    VmDbStatement* caller = vmDbStatementCreate("ODBC", "", "", "", kConnection);
    CHECK(vmDbStatementConnect(caller, "", "", "") == VM_DB_OK);
    run(caller, "create table t(id integer primary key, name varchar(10))");
    run(caller, "insert into t values (1, 'eins'), (2, 'two'), (3, 'drei'), (4, 'vier')");
    CHECK(vmDbCommit(caller) == VM_DB_OK);

    RvHandle definition = rvCompile(kDefinition, NULL, NULL, 0);
    CHECK(definition != NULL);
    HWND window = rvCreateWindow(NULL, "", WS_POPUP | RVS_NO_UI, 0, 0, 300, 200, NULL, NULL, NULL, definition);
    CHECK(window != NULL);
    SendMessageA(window, RVM_SETCALLBACK, 0, (LPARAM)recordEvent);
    CHECK(rvSetEventFlags(window, 0xFFFFFFFFu, 0xFFFFFFFFu) == 0);

    /* The caller's transaction, which it rolls back. */
    CHECK(rvSetTrans(window, caller) == 0);
    editAndUpdate(window);
    namesIn(caller, names, sizeof names);
    CHECK(strcmp(names, "eins,zwei,drei,neun") == 0);
    CHECK(vmDbRollback(caller) == VM_DB_OK);
    namesIn(caller, names, sizeof names);
    CHECK(strcmp(names, "eins,two,drei,vier") == 0);

    /* A connection of the RecordView's own, which it commits. */
    CHECK(rvResetTrans(window) == 0);
    CHECK(rvSetDBvendor(window, "ODBC") == 0);
    CHECK(rvSetDBlogid(window, "") == 0 && rvSetDBlogpass(window, "") == 0 && rvSetDBserver(window, "") == 0);
    CHECK(rvSetDBdatabase(window, "") == 0 && rvSetDBuserid(window, "") == 0 && rvSetDBdatabasepass(window, "") == 0);
    CHECK(rvSetDBparm(window, kConnection) == 0);
    editAndUpdate(window);
    namesIn(caller, names, sizeof names);
    CHECK(strcmp(names, "eins,zwei,drei,neun") == 0);

    CHECK(DestroyWindow(window));
    CHECK(rvFree(definition) == 0);
    vmDbFreeStatement(caller);
    if (failures == 0)
        printf("database roads: all checks passed\n");
    return failures != 0;
}
