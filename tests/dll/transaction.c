/* A host written in C makes its own connection, lends it to a RecordView, and commits or rolls back what it wrote. */
#include <kfvm/database.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/results.h>
#include <recordview/syntax.h>
#include <recordview/window.h>
#include <stdio.h>
#include <string.h>

/* Creates a table of two rows, lends the same connection to a window, and lets the window change
   the name in row 1 twice. The host commits the first change and rolls back the second, and after
   each it reads the name back with its own query instead of asking the window. Failed checks are
   counted here and decide the exit code. */
static int failures;

static void check(BOOL holds, const char* condition, int line) {
    if (!holds) {
        printf("%s:%d: FAILED: %s\n", __FILE__, line, condition);
        ++failures;
    }
}

/* A macro, so that the condition's text and the line are those of the caller; `!= 0` lets pointers
   be tested too. */
#define CHECK(condition) check((condition) != 0, #condition, __LINE__)

static const char kDefinition[] =
    "release 6; recordview() detail(height=80) "
    "table(column=(type=long key=yes update=yes name=id dbname=\"id\") column=(type=char(20) update=yes name=name "
    "dbname=\"name\") "
    "retrieve=\"select id, name from t order by id\" update=\"t\" updatewhere=0)";

static BOOL run(VmDbStatement* connection, const char* sql) {
    return vmDbPrepare(connection, sql) == VM_DB_OK && vmDbExecute(connection, NULL, 0) == VM_DB_OK;
}

/* The name of the row with that key, as the database holds it now. */
static void nameInDatabase(VmDbStatement* connection, int id, char* name, size_t size) {
    /* The fixed text takes 30 characters and an int at most 11, so 64 is enough. */
    char sql[64];
    const VmDbValue* row = NULL;
    size_t count = 0;
    /* A failed query, a missing row or a null leaves the name empty, which then fails the
       comparison with "Anna". */
    name[0] = '\0';
    sprintf(sql, "select name from t where id = %d", id);
    if (vmDbPrepare(connection, sql) == VM_DB_OK && vmDbExecute(connection, NULL, 0) == VM_DB_OK &&
        vmDbFetch(connection, &row, &count) == VM_DB_OK && count == 1 && !row[0].isNull)
        snprintf(name, size, "%s", row[0].as.bytes.data);
    /* Reached after a failure too, and only once the name has been copied out of the row. */
    vmDbCloseCursor(connection);
}

static void changeAndUpdate(HWND window, const char* name) {
    /* Rows and columns count from 1: column 2 is name, and row 1 has id 1 because the retrieve
       orders by id. */
    CHECK(rvSetItemString(window, 1, 2, name) == RV_OK);
    CHECK(SendMessageA(window, RVM_UPDATE, 0, 0) == RV_OK);
}

int main(void) {
    char name[32];
    VmDbStatement* connection = vmDbStatementCreate("ODBC", "", "", "", "DRIVER=SQLite3;Database=transaction.db");
    CHECK(connection && vmDbStatementConnect(connection, "", "", "") == VM_DB_OK);
    CHECK(run(connection, "create table t(id integer primary key, name varchar(20))"));
    CHECK(run(connection, "insert into t values (1, 'Ann'), (2, 'Bo')"));
    /* Ends the setup's transaction, so what follows commits or rolls back only the window's
       changes. */
    CHECK(vmDbCommit(connection) == VM_DB_OK);

    RvHandle definition = rvCompile(kDefinition, NULL, NULL, 0);
    CHECK(definition != NULL);
    HWND window = rvCreateWindow(NULL, "", WS_POPUP | RVS_NO_UI, 0, 0, 300, 200, NULL, NULL, NULL, definition);
    CHECK(rvSetTrans(window, connection) == RV_OK);
    CHECK(rvRetrieve(window, NULL, FALSE) == 2);

    changeAndUpdate(window, "Anna");
    CHECK(vmDbCommit(connection) == VM_DB_OK);
    nameInDatabase(connection, 1, name, sizeof name);
    CHECK(strcmp(name, "Anna") == 0);

    changeAndUpdate(window, "Annie");
    CHECK(vmDbRollback(connection) == VM_DB_OK);
    /* "Annie" was written but not committed, so the last committed name is back. */
    nameInDatabase(connection, 1, name, sizeof name);
    CHECK(strcmp(name, "Anna") == 0);

    /* The window gives up the connection before it is destroyed, and the host, which made the
       connection, frees it last. */
    CHECK(rvResetTrans(window) == RV_OK);
    DestroyWindow(window);
    rvFree(definition);
    vmDbFreeStatement(connection);
    return failures != 0;
}
