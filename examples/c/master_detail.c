/* The customers of the sales database in one grid and the orders of the current customer in another, below it: a
   master and its detail. The program keeps the orders true to the current customer while it moves through the
   customers, adds a customer with an order, and deletes them again, writing each change as it goes.

     master_detail "DRIVER=SQLite3;Database=sales.db;FKSupport=1" [--close]

   With --close the window closes itself once it has been shown. It prints what it did, and ends with exit code 1
   when anything was refused; every change that was refused is then still pending in the views. */
#include <kfvm/database.h>
#include <kfvm/datetime.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>
#include <recordview/window.h>
#include <stdio.h>
#include <string.h>

#include "write_back.h"

static const char kCustomerGrid[] =
    "release 6;"
    " recordview(units=1 color=16777215)"
    " header(height=22) detail(height=20)"
    " table(column=(type=long name=id dbname=\"customers.id\" key=yes update=yes)"
    "       column=(type=char(40) name=name dbname=\"customers.name\" update=yes)"
    "       column=(type=char(10) name=region dbname=\"customers.region\" update=yes)"
    "       retrieve=\"select id, name, region from customers order by id\" update=\"customers\" updatewhere=0)"
    " text(band=header text=\"Customer\" x=\"4\" y=\"3\" width=\"250\" height=\"16\" font.weight=\"700\")"
    " column(band=detail id=2 x=\"4\" y=\"2\" width=\"250\" height=\"16\" tabsequence=10)"
    " column(band=detail id=3 x=\"260\" y=\"2\" width=\"80\" height=\"16\" tabsequence=20)";

/* The orders of one customer since a date: the retrieve takes both as its arguments. */
static const char kOrderGrid[] =
    "release 6;"
    " recordview(units=1 color=16777215)"
    " header(height=22) detail(height=20)"
    " table(column=(type=long name=id dbname=\"orders.id\" key=yes update=yes)"
    "       column=(type=long name=customer_id dbname=\"orders.customer_id\" update=yes)"
    "       column=(type=long name=product_id dbname=\"orders.product_id\" update=yes)"
    "       column=(type=date name=ordered dbname=\"orders.ordered\" update=yes)"
    "       column=(type=long name=quantity dbname=\"orders.quantity\" update=yes)"
    "       column=(type=decimal(2) name=price dbname=\"orders.price\" update=yes)"
    "       retrieve=\"select id, customer_id, product_id, ordered, quantity, price from orders"
    "                 where customer_id = :customer and ordered >= :since order by id\""
    "       arguments=((\"customer\", number), (\"since\", date)) update=\"orders\" updatewhere=0)"
    " text(band=header text=\"Order\" x=\"4\" y=\"3\" width=\"50\" height=\"16\" font.weight=\"700\")"
    " text(band=header text=\"Ordered\" x=\"60\" y=\"3\" width=\"90\" height=\"16\" font.weight=\"700\")"
    " text(band=header text=\"Quantity\" x=\"160\" y=\"3\" width=\"60\" height=\"16\" alignment=\"1\" "
    "font.weight=\"700\")"
    " column(band=detail id=1 x=\"4\" y=\"2\" width=\"50\" height=\"16\")"
    " column(band=detail id=4 x=\"60\" y=\"2\" width=\"90\" height=\"16\" tabsequence=10)"
    " column(band=detail id=5 x=\"160\" y=\"2\" width=\"60\" height=\"16\" alignment=\"1\" tabsequence=20)";

enum { kId = 1, kName = 2, kRegion = 3 };                                      /* the customers' columns */
enum { kCustomer = 2, kProduct = 3, kOrdered = 4, kQuantity = 5, kPrice = 6 }; /* the orders' */
enum { kCustomers, kOrders, kViews };
enum { kGridHeight = 130, kCloseTimer = 1, kFollow = WM_APP };

static HWND frame;
static HWND views[kViews];
static VmDbStatement* connection;
/* The customer whose orders the lower grid holds; -1 for none. */
static LONG shownCustomer = -1;

/* An order refers to its customer, so the database takes a new customer before its orders, and a deleted customer's
   orders before the customer: the customers are written first unless they delete one. The program writes as soon as
   it deletes a customer, so that no round has both to do. */
static int writeBoth(VmDbStatement* transaction, HWND customers, HWND orders) {
    const int deletes = SendMessageA(customers, RVM_DELETEDCOUNT, 0, 0) > 0;
    const HWND order[2] = {deletes ? orders : customers, deletes ? customers : orders};
    WriteBackRefusal refusal;
    if (writeBack(transaction, order, 2, NULL, NULL, &refusal))
        return 1;
    printf("nothing was written: %s\n", refusal.message);
    return 0;
}

/* The key of the customer in the current row: 0 when no row is current, or its key is not set yet. */
static LONG currentCustomer(HWND customers) {
    const LONG row = (LONG)SendMessageA(customers, RVM_GETROW, 0, 0);
    double id = 0;
    if (row < 1 || rvGetItemDouble(customers, row, 1, &id, RV_BUFFER_PRIMARY, FALSE) != RV_OK)
        return 0;
    return (LONG)id;
}

/* The orders since the start of 2024 of the customer. */
static LONG retrieveOrders(HWND orders, LONG customer) {
    const double key = (double)customer;
    VmDateTime since;
    vmDateTimeMake(&since, 2024, 1, 1, 0, 0, 0, 0);
    struct {
        uint16_t count;
        RvArgSlot slots[2];
    } arguments = {2, {{RV_ARG_NUMBER, RV_ARG_SINGLE, &key}, {RV_ARG_DATE, RV_ARG_SINGLE, &since}}};
    return rvRetrieve(orders, (const RvArgBlock*)&arguments, FALSE);
}

/* Keeps the orders those of the current customer, whose key is *shown. A retrieve throws away what is not written,
   the deleted rows too, so the changes of both grids are written first; when that is refused, the grids stay as
   they are, their changes pending. */
static int followCustomer(VmDbStatement* transaction, HWND customers, HWND orders, LONG* shown) {
    const LONG customer = currentCustomer(customers);
    if (customer == *shown)
        return 1;
    const LRESULT pending =
        SendMessageA(customers, RVM_MODIFIEDCOUNT, 0, 0) + SendMessageA(customers, RVM_DELETEDCOUNT, 0, 0) +
        SendMessageA(orders, RVM_MODIFIEDCOUNT, 0, 0) + SendMessageA(orders, RVM_DELETEDCOUNT, 0, 0);
    if (pending > 0 && !writeBoth(transaction, customers, orders))
        return 0;
    *shown = customer;
    if (customer == 0)
        return SendMessageA(orders, RVM_RESET, 0, 0) == 1;
    const LONG count = retrieveOrders(orders, customer);
    printf("customer %ld has %ld orders since 2024\n", (long)customer, (long)count);
    return count >= 0;
}

/* Runs after every call that may move the current customer, and after RVN_ROW_FOCUS_CHANGED, which a delete of the
   current row does not fire. */
static int follow(void) {
    return followCustomer(connection, views[kCustomers], views[kOrders], &shownCustomer);
}

/* Moves to a row of the customers, through the same events as a click. The host may keep the current row
   (RVN_ROW_FOCUS_CHANGING), and rvSetCurrentRowCol answers RV_OK all the same, so the row is read again. */
static int moveTo(LONG row) {
    return rvSetCurrentRowCol(views[kCustomers], row, 0) == RV_OK &&
           SendMessageA(views[kCustomers], RVM_GETROW, 0, 0) == row && follow();
}

static LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        MoveWindow(views[kCustomers], 0, 0, LOWORD(lParam), kGridHeight, TRUE);
        MoveWindow(views[kOrders], 0, kGridHeight, LOWORD(lParam), HIWORD(lParam) - kGridHeight, TRUE);
        return 0;
    case WM_COMMAND:
        if (lParam && HIWORD(wParam) == RVN_DB_ERROR)
            writeBackReportError((HWND)lParam);
        /* A click or a key moved to another customer. The orders follow once the move is over, for the event comes
           in the middle of it: the row-focus events of a delete come while the deleted row is still there. */
        else if ((HWND)lParam == views[kCustomers] && HIWORD(wParam) == RVN_ROW_FOCUS_CHANGED)
            PostMessageA(window, kFollow, 0, 0);
        return 0;
    case kFollow: follow(); return 0;
    case WM_TIMER: DestroyWindow(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

static HWND createView(const char* text, HINSTANCE module) {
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

/* Changes the quantity of the current customer's first order, and moves to the next customer: the change is
   written before the orders of the next are retrieved. */
static int changeAnOrder(void) {
    double quantity = 0;
    if (rvGetItemDouble(views[kOrders], 1, kQuantity, &quantity, RV_BUFFER_PRIMARY, FALSE) != RV_OK)
        return 0;
    quantity += 1;
    if (rvSetItemDouble(views[kOrders], 1, kQuantity, &quantity) != RV_OK || !moveTo(2))
        return 0;
    printf("the first order of customer 1 is now for %.0f\n", quantity);
    return 1;
}

/* Inserts customer 13 before the current row, customer 2. The current row moves down with customer 2, after
   RVN_ROW_FOCUS_CHANGING has been asked about the inserted row; had the host kept the row, its number would now name
   the new customer. Either way the orders follow the key. */
static int addCustomer(void) {
    const LONG row = (LONG)SendMessageA(views[kCustomers], RVM_INSERTROW, 0, 2);
    const LONG id = 13;
    if (row != 2 || !follow() || rvSetItemLong(views[kCustomers], row, kId, &id) != RV_OK ||
        rvSetItemString(views[kCustomers], row, kName, "Moss Lane Bakery") != RV_OK ||
        rvSetItemString(views[kCustomers], row, kRegion, "North") != RV_OK || !moveTo(row))
        return 0;
    /* The new customer's first order, which refers to it. */
    const LONG order = (LONG)SendMessageA(views[kOrders], RVM_INSERTROW, 0, 0);
    const LONG number = 2000, product = 4, pieces = 3;
    const double price = 44.9;
    VmDateTime ordered;
    vmDateTimeMake(&ordered, 2025, 6, 2, 0, 0, 0, 0);
    if (order != 1 || rvSetItemLong(views[kOrders], order, kId, &number) != RV_OK ||
        rvSetItemLong(views[kOrders], order, kCustomer, &id) != RV_OK ||
        rvSetItemLong(views[kOrders], order, kProduct, &product) != RV_OK ||
        rvSetItemDateTime(views[kOrders], order, kOrdered, &ordered) != RV_OK ||
        rvSetItemLong(views[kOrders], order, kQuantity, &pieces) != RV_OK ||
        rvSetItemDouble(views[kOrders], order, kPrice, &price) != RV_OK)
        return 0;
    /* Back to customer 2: the new customer is written before its order. */
    if (!moveTo(3))
        return 0;
    printf("customer 13 is added, with order 2000\n");
    return 1;
}

/* Deletes customer 13 and its orders. Deleting the current row moves no row-focus event, and the current row's number
   then names the next customer, so the orders are made to follow here; the orders are written before the customer. */
static int deleteCustomer(void) {
    if (!moveTo(2) || currentCustomer(views[kCustomers]) != 13)
        return 0;
    for (LONG row = (LONG)SendMessageA(views[kOrders], RVM_ROWCOUNT, 0, 0); row >= 1; --row) {
        if (SendMessageA(views[kOrders], RVM_DELETEROW, 0, row) != 1)
            return 0;
    }
    if (SendMessageA(views[kCustomers], RVM_DELETEROW, 0, 0) != 1 || !follow())
        return 0;
    printf("customer 13 and its orders are deleted; the current customer is %ld\n",
           (long)currentCustomer(views[kCustomers]));
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        printf("usage: master_detail CONNECTION [--close]\n");
        return 2;
    }
    const HINSTANCE module = GetModuleHandleA(NULL);
    WNDCLASSA frameClass;
    memset(&frameClass, 0, sizeof frameClass);
    frameClass.lpfnWndProc = frameProc;
    frameClass.hInstance = module;
    frameClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    frameClass.lpszClassName = "MasterDetail";
    RegisterClassA(&frameClass);
    frame = CreateWindowA("MasterDetail", "Customers and their orders", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                          CW_USEDEFAULT, 420, 300, NULL, NULL, module, NULL);
    views[kCustomers] = createView(kCustomerGrid, module);
    views[kOrders] = views[kCustomers] ? createView(kOrderGrid, module) : NULL;
    if (!views[kOrders])
        return 1;
    RECT client;
    GetClientRect(frame, &client);
    SendMessageA(frame, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    connection = vmDbStatementCreate("ODBC", "", "", "", argv[1]);
    if (!connection || vmDbStatementConnect(connection, "", "", "") != VM_DB_OK) {
        printf("no connection: %s\n", connection ? vmDbErrorText(connection) : "out of memory");
        return 1;
    }
    rvSetTrans(views[kCustomers], connection);
    rvSetTrans(views[kOrders], connection);

    const LONG customers = rvRetrieve(views[kCustomers], NULL, FALSE);
    printf("%ld customers\n", (long)customers);
    const int done = customers > 1 && follow() && changeAnOrder() && addCustomer() && deleteCustomer();

    ShowWindow(frame, SW_SHOWNORMAL);
    if (argc > 2 && strcmp(argv[2], "--close") == 0)
        SetTimer(frame, kCloseTimer, 500, NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    vmDbFreeStatement(connection);
    return done ? 0 : 1;
}
