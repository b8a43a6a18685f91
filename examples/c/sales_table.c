/* The products of the sales database in a window: retrieved, two of them changed, and the changes written back.

     sales_table "DRIVER=SQLite3;Database=sales.db" [--close]

   With --close the window closes itself once it has been shown, as it does when run unattended. A database error is
   printed; when the database refuses a change, the other one is written all the same, and the exit code is 1. */
#include <kfvm/database.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/syntax.h>
#include <recordview/window.h>
#include <stdio.h>
#include <string.h>

static const char kDefinition[] =
    "release 6;"
    " recordview(units=1 color=16777215)"
    " header(height=22) detail(height=20)"
    " table(column=(type=long name=id dbname=\"products.id\" key=yes update=yes)"
    "       column=(type=char(30) name=name dbname=\"products.name\" update=yes)"
    "       column=(type=char(20) name=category dbname=\"products.category\")"
    "       column=(type=decimal(2) name=price dbname=\"products.price\" update=yes)"
    "       retrieve=\"select id, name, category, price from products order by id\" update=\"products\")"
    " text(band=header text=\"Product\" x=\"40\" y=\"3\" width=\"150\" height=\"16\" font.weight=\"700\")"
    " text(band=header text=\"Category\" x=\"200\" y=\"3\" width=\"100\" height=\"16\" font.weight=\"700\")"
    " text(band=header text=\"Price\" x=\"310\" y=\"3\" width=\"70\" height=\"16\" alignment=\"1\" font.weight=\"700\")"
    " column(band=detail id=1 x=\"4\" y=\"2\" width=\"30\" height=\"16\" alignment=\"1\")"
    " column(band=detail id=2 x=\"40\" y=\"2\" width=\"150\" height=\"16\" tabsequence=10)"
    " column(band=detail id=3 x=\"200\" y=\"2\" width=\"100\" height=\"16\")"
    " column(band=detail id=4 x=\"310\" y=\"2\" width=\"70\" height=\"16\" alignment=\"1\" format=\"#,##0.00\""
    "        tabsequence=20)";

enum { kNameColumn = 2, kPriceColumn = 4, kChangedRows = 2, kCloseTimer = 1 };

static HWND view;
/* The row that the database refused during the latest update, or 0. */
static LONG refusedRow;

/* The message of a database error is kept only while its event is delivered, so it is printed here. The reply keeps
   the RecordView from showing it in a message box, which nobody may be there to answer. */
static void reportDatabaseError(void) {
    char message[1024];
    const LONG code = rvGetDBError(view, message, sizeof message);
    message[sizeof message - 1] = 0;
    printf("database error %ld: %s\n", (long)code, message);
    refusedRow = rvUpdateSQLGetRow(view);
    rvSetRC(view, 1);
}

static LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: MoveWindow(view, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE); return 0;
    /* The RecordView reports its events to its parent window, this frame. */
    case WM_COMMAND:
        if ((HWND)lParam == view && HIWORD(wParam) == RVN_DB_ERROR)
            reportDatabaseError();
        return 0;
    case WM_TIMER: DestroyWindow(frame); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(frame, message, wParam, lParam);
    }
}

static HWND createFrame(HINSTANCE module) {
    WNDCLASSA frameClass;
    memset(&frameClass, 0, sizeof frameClass);
    frameClass.lpfnWndProc = frameProc;
    frameClass.hInstance = module;
    frameClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    frameClass.lpszClassName = "SalesTable";
    RegisterClassA(&frameClass);
    return CreateWindowA("SalesTable", "Products", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 420, 220, NULL,
                         NULL, module, NULL);
}

/* Renames the first product, or gives it its old name back. */
static int renameFirstProduct(void) {
    char name[31];
    if (rvGetItemString(view, 1, kNameColumn, name, sizeof name, RV_BUFFER_PRIMARY, FALSE) < 0)
        return 0;
    name[sizeof name - 1] = 0;
    return rvSetItemString(view, 1, kNameColumn, strcmp(name, "Oak desk") == 0 ? "Oak writing desk" : "Oak desk") == 0;
}

/* Raises the price of the second product by 10.00. */
static int raiseSecondPrice(void) {
    double price;
    if (rvGetItemDouble(view, 2, kPriceColumn, &price, RV_BUFFER_PRIMARY, FALSE) < 0)
        return 0;
    price += 10;
    return rvSetItemDouble(view, 2, kPriceColumn, &price) == 0;
}

/* Writes the changes and commits them; 0 when that failed. A row that the database refuses is read again as the
   database has it and marked in `refused`, and the other rows are written once more. The statements that ran before
   the refused one are still in the program's transaction, so it is rolled back first, or they would run twice. */
static int writeChanges(VmDbStatement* transaction, int refused[kChangedRows]) {
    for (;;) {
        refusedRow = 0;
        if (SendMessageA(view, RVM_UPDATE, 0, 0) == 0)
            break;
        vmDbRollback(transaction);
        /* Without a row the update failed as a whole, and the handler of its error has said why. */
        if (refusedRow < 1 || refusedRow > kChangedRows || SendMessageA(view, RVM_RESELECTROW, 0, refusedRow) < 0)
            return 0;
        refused[refusedRow - 1] = 1;
    }
    if (vmDbCommit(transaction) != VM_DB_OK) {
        printf("the commit failed: %s\n", vmDbErrorText(transaction));
        return 0;
    }
    return 1;
}

/* Renames the first product and raises the price of the second, and writes both changes to the database; 1 when
   both are there. */
static int changeProducts(VmDbStatement* transaction) {
    int refused[kChangedRows] = {0, 0};
    if (!renameFirstProduct() || !raiseSecondPrice() || !writeChanges(transaction, refused))
        return 0;
    char name[31];
    double price;
    if (refused[0])
        printf("product 1 is left as it was\n");
    else if (rvGetItemString(view, 1, kNameColumn, name, sizeof name, RV_BUFFER_PRIMARY, FALSE) == 0)
        printf("product 1 is now \"%.30s\"\n", name);
    if (refused[1])
        printf("product 2 is left as it was\n");
    else if (rvGetItemDouble(view, 2, kPriceColumn, &price, RV_BUFFER_PRIMARY, FALSE) == 0)
        printf("product 2 now costs %.2f\n", price);
    return !refused[0] && !refused[1];
}

int main(int argc, char** argv) {
    if (argc < 2) {
        printf("usage: sales_table CONNECTION [--close]\n");
        return 2;
    }
    const HINSTANCE module = GetModuleHandleA(NULL);
    const HWND frame = createFrame(module);

    char error[RV_COMPILE_ERROR_SIZE] = "";
    const RvHandle definition = rvCompile(kDefinition, error, NULL, 0);
    if (!definition) {
        printf("the definition does not compile: %s\n", error);
        return 1;
    }
    /* The definition now belongs to the window, and ends with it. */
    view = rvCreateWindow(NULL, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0, 0, frame, NULL, module, definition);
    if (!view) {
        rvFree(definition);
        return 1;
    }
    RECT client;
    GetClientRect(frame, &client);
    MoveWindow(view, 0, 0, client.right, client.bottom, FALSE);
    /* The program connects, through ODBC, and the RecordView works in its transaction. */
    VmDbStatement* const transaction = vmDbStatementCreate("ODBC", "", "", "", argv[1]);
    if (!transaction || vmDbStatementConnect(transaction, "", "", "") != VM_DB_OK) {
        printf("no connection: %s\n", transaction ? vmDbErrorText(transaction) : "out of memory");
        return 1;
    }
    rvSetTrans(view, transaction);

    const LONG rows = rvRetrieve(view, NULL, FALSE);
    if (rows >= 0)
        printf("%ld products\n", (long)rows);
    const int updated = rows > 1 && changeProducts(transaction);

    ShowWindow(frame, SW_SHOWNORMAL);
    if (argc > 2 && strcmp(argv[2], "--close") == 0)
        SetTimer(frame, kCloseTimer, 500, NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    /* The window has gone, and the definition with it; what was not committed is rolled back. */
    vmDbFreeStatement(transaction);
    return updated ? 0 : 1;
}
