/* A customer of the sales database and the customer's orders, in one window: a form above a grid. The program
   changes the contact and two orders, and writes all three in one transaction of its own.

     sales_table "DRIVER=SQLite3;Database=sales.db" [--close]

   With --close the window closes itself once it has been shown, as it does when run unattended. A database error is
   printed. When the database refuses a change, that row is read again as the database holds it and the others are
   written all the same, and the exit code is 1; when it refuses the commit, nothing is written, and the exit code is
   1 too. write_back.c holds the way of writing back, which serves any number of views. */
#include <kfvm/database.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/syntax.h>
#include <recordview/window.h>
#include <stdio.h>
#include <string.h>

#include "write_back.h"

static const char kCustomerForm[] =
    "release 6;"
    " recordview(units=1 color=16777215)"
    " detail(height=48)"
    " table(column=(type=long name=id dbname=\"customers.id\" key=yes)"
    "       column=(type=char(40) name=name dbname=\"customers.name\")"
    "       column=(type=char(30) name=contact dbname=\"customers.contact\" update=yes)"
    "       retrieve=\"select id, name, contact from customers where id = 1\" update=\"customers\" updatewhere=1)"
    " text(band=detail text=\"Customer\" x=\"4\" y=\"4\" width=\"70\" height=\"16\" font.weight=\"700\")"
    " column(band=detail id=2 x=\"80\" y=\"4\" width=\"250\" height=\"16\")"
    " text(band=detail text=\"Contact\" x=\"4\" y=\"26\" width=\"70\" height=\"16\" font.weight=\"700\")"
    " column(band=detail id=3 x=\"80\" y=\"26\" width=\"250\" height=\"16\" tabsequence=10)";

static const char kOrderGrid[] =
    "release 6;"
    " recordview(units=1 color=16777215)"
    " header(height=22) detail(height=20)"
    " table(column=(type=long name=id dbname=\"orders.id\" key=yes)"
    "       column=(type=long name=quantity dbname=\"orders.quantity\" update=yes)"
    "       column=(type=char(80) name=note dbname=\"orders.note\" update=yes)"
    "       retrieve=\"select id, quantity, note from orders where customer_id = 1 order by id\""
    "       update=\"orders\" updatewhere=1)"
    " text(band=header text=\"Order\" x=\"4\" y=\"3\" width=\"50\" height=\"16\" font.weight=\"700\")"
    " text(band=header text=\"Quantity\" x=\"60\" y=\"3\" width=\"60\" height=\"16\" alignment=\"1\" "
    "font.weight=\"700\")"
    " text(band=header text=\"Note\" x=\"130\" y=\"3\" width=\"250\" height=\"16\" font.weight=\"700\")"
    " column(band=detail id=1 x=\"4\" y=\"2\" width=\"50\" height=\"16\")"
    " column(band=detail id=2 x=\"60\" y=\"2\" width=\"60\" height=\"16\" alignment=\"1\" tabsequence=10)"
    " column(band=detail id=3 x=\"130\" y=\"2\" width=\"250\" height=\"16\" tabsequence=20)";

enum { kContactColumn = 3, kQuantityColumn = 2, kNoteColumn = 3, kFormHeight = 50, kCloseTimer = 1 };
enum { kForm, kOrders, kViews };

static HWND views[kViews];
/* Which of the three changes the database refused: the contact, the first order's note, the second's quantity. */
static int refused[3];

static LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        MoveWindow(views[kForm], 0, 0, LOWORD(lParam), kFormHeight, TRUE);
        MoveWindow(views[kOrders], 0, kFormHeight, LOWORD(lParam), HIWORD(lParam) - kFormHeight, TRUE);
        return 0;
    /* The RecordViews report their events to their parent window, this frame. */
    case WM_COMMAND:
        if (lParam && HIWORD(wParam) == RVN_DB_ERROR)
            writeBackReportError((HWND)lParam);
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
    return CreateWindowA("SalesTable", "A customer's orders", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 420,
                         260, NULL, NULL, module, NULL);
}

/* The definition belongs to the window once it is made, and ends with it. */
static HWND createView(const char* text, HWND frame, HINSTANCE module) {
    char error[RV_COMPILE_ERROR_SIZE] = "";
    const RvHandle definition = rvCompile(text, error, NULL, 0);
    if (!definition) {
        printf("the definition does not compile: %s\n", error);
        return NULL;
    }
    const HWND view =
        rvCreateWindow(NULL, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0, 0, frame, NULL, module, definition);
    if (!view)
        rvFree(definition);
    return view;
}

/* The program is run unattended, so it gives way to the other users of the database: a row that another changed is
   read again as the database holds it, and the others are written. Which of the changes that was is noted for the end.
   Any other refusal stops the write-back with every change pending, and is told at the end. */
static int mend(const WriteBackRefusal* refusal, void* context) {
    (void)context;
    printf("database error %ld: %s\n", (long)refusal->sqlCode, refusal->message);
    if (!writeBackGiveWay(refusal, NULL))
        return 0;
    if (refusal->view == views[kForm])
        refused[0] = 1;
    else if (refusal->row == 1 || refusal->row == 2)
        refused[refusal->row] = 1;
    return 1;
}

/* Gives the first customer's contact a new name, or the old one back. */
static int changeContact(void) {
    char contact[31];
    if (rvGetItemString(views[kForm], 1, kContactColumn, contact, sizeof contact, RV_BUFFER_PRIMARY, FALSE) < 0)
        return 0;
    contact[sizeof contact - 1] = 0;
    const char* next = strcmp(contact, "Marta Okafor") == 0 ? "Marta Okafor-Reyes" : "Marta Okafor";
    return rvSetItemString(views[kForm], 1, kContactColumn, next) == 0;
}

/* A note on the first order, and one more of the second. */
static int changeOrders(void) {
    double quantity;
    if (rvGetItemDouble(views[kOrders], 2, kQuantityColumn, &quantity, RV_BUFFER_PRIMARY, FALSE) < 0)
        return 0;
    ++quantity;
    return rvSetItemString(views[kOrders], 1, kNoteColumn, "Ring twice") == 0 &&
           rvSetItemDouble(views[kOrders], 2, kQuantityColumn, &quantity) == 0;
}

/* Says what each change came to. */
static void tellChanges(void) {
    char text[81];
    double order, quantity;
    if (refused[0])
        printf("the customer's contact is left as it was\n");
    else if (rvGetItemString(views[kForm], 1, kContactColumn, text, sizeof text, RV_BUFFER_PRIMARY, FALSE) == 0)
        printf("the customer's contact is now \"%.30s\"\n", text);
    for (LONG row = 1; row <= 2; ++row) {
        if (rvGetItemDouble(views[kOrders], row, 1, &order, RV_BUFFER_PRIMARY, FALSE) < 0)
            continue;
        if (refused[row])
            printf("order %.0f is left as it was\n", order);
        else if (row == 1 &&
                 rvGetItemString(views[kOrders], 1, kNoteColumn, text, sizeof text, RV_BUFFER_PRIMARY, FALSE) == 0)
            printf("order %.0f now has the note \"%.80s\"\n", order, text);
        else if (row == 2 &&
                 rvGetItemDouble(views[kOrders], 2, kQuantityColumn, &quantity, RV_BUFFER_PRIMARY, FALSE) == 0)
            printf("order %.0f is now for %.0f\n", order, quantity);
    }
}

/* Changes the contact and the two orders, and writes all three; 1 when all three are in the database. */
static int changeAndWrite(VmDbStatement* transaction) {
    if (!changeContact() || !changeOrders())
        return 0;
    WriteBackRefusal refusal;
    if (!writeBack(transaction, views, kViews, mend, NULL, &refusal)) {
        if (refusal.view)
            printf("nothing was written: %s\n", refusal.message);
        else
            printf("the commit failed: %s\n", refusal.message);
        /* Every change is still pending, so a program that goes on can write them again. */
        if (refusal.sqlCode == RV_SQLCODE_LOCKED)
            printf("another user holds a lock on these rows: try again later\n");
        else if (refusal.sqlCode == RV_SQLCODE_CONNECTION_LOST)
            printf("the connection to the database is lost: connect again and write again\n");
        return 0;
    }
    tellChanges();
    return !refused[0] && !refused[1] && !refused[2];
}

int main(int argc, char** argv) {
    if (argc < 2) {
        printf("usage: sales_table CONNECTION [--close]\n");
        return 2;
    }
    const HINSTANCE module = GetModuleHandleA(NULL);
    const HWND frame = createFrame(module);
    views[kForm] = createView(kCustomerForm, frame, module);
    views[kOrders] = views[kForm] ? createView(kOrderGrid, frame, module) : NULL;
    if (!views[kOrders])
        return 1;
    RECT client;
    GetClientRect(frame, &client);
    SendMessageA(frame, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    /* The program connects, through ODBC, and both RecordViews work in its transaction. */
    VmDbStatement* const transaction = vmDbStatementCreate("ODBC", "", "", "", argv[1]);
    if (!transaction || vmDbStatementConnect(transaction, "", "", "") != VM_DB_OK) {
        printf("no connection: %s\n", transaction ? vmDbErrorText(transaction) : "out of memory");
        return 1;
    }
    rvSetTrans(views[kForm], transaction);
    rvSetTrans(views[kOrders], transaction);

    const LONG customers = rvRetrieve(views[kForm], NULL, FALSE);
    const LONG orders = customers == 1 ? rvRetrieve(views[kOrders], NULL, FALSE) : -1;
    if (orders >= 0)
        printf("customer 1 has %ld orders\n", (long)orders);
    const int written = orders >= 2 && changeAndWrite(transaction);

    ShowWindow(frame, SW_SHOWNORMAL);
    if (argc > 2 && strcmp(argv[2], "--close") == 0)
        SetTimer(frame, kCloseTimer, 500, NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    /* The windows have gone, and the definitions with them; what was not committed is rolled back. */
    vmDbFreeStatement(transaction);
    return written ? 0 : 1;
}
