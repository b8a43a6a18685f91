// Definitions that several folders' tests work on.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

// A table of a key and a text column, written back to it under the given updatewhere, whose text column takes typing.
struct KeyAndText {
    std::string_view table, key, keyType, text, textType, orderBy;
    int width = 300;
};

inline std::string keyAndTextDefinition(const KeyAndText& shape, int updateWhere) {
    return fmt::format(R"rv(release 6;
recordview(units=1)
detail(height=20)
table(
    column=(type={keyType} key=yes update=yes name={key} dbname="{table}.{key}")
    column=(type={textType} update=yes name={text} dbname="{table}.{text}")
    retrieve="select {key}, {text} from {table} order by {orderBy}"
    update="{table}" updatewhere={updateWhere})
column(band=detail id=2 x="0" y="0" height="18" width="{width}" tabsequence=10)
)rv",
                       fmt::arg("table", shape.table), fmt::arg("key", shape.key), fmt::arg("keyType", shape.keyType),
                       fmt::arg("text", shape.text), fmt::arg("textType", shape.textType),
                       fmt::arg("orderBy", shape.orderBy), fmt::arg("width", shape.width),
                       fmt::arg("updateWhere", updateWhere));
}

// Every statement, object kind and edit style, with a quote and a tilde in each text that may hold them.
inline constexpr char kEveryKindOfObject[] = R"rv(release 6;
recordview(units=1 timer_interval=500 color=16777215 processing=0 pointer="Cross!" message.title="T~"~~"
    font.bias=2 ole.client.class="c~"~~" ole.client.name="n~"~~" print.documentname="d~"~~" print.orientation=1
    print.margin.left=1 print.margin.right=2 print.margin.top=3 print.margin.bottom=4 print.prompt=yes
    print.columns=2 row.resize=1)
header(height=20 color="255")
header[2](height=10 pointer="Beam!")
summary(height=20)
footer(height=15 color="0~tif(id > 1, 1, 2)")
detail(height=40 height.autosize=yes)
table(
    column=(type=long key=yes identity=yes name=id dbname="t.id")
    column=(type=char(20) update=yes name=name dbname="~"t~".~~name" initial="i~"~~" criteria.dialog=yes
        validation="len(gettext()) > 0" validationmsg="'bad ~"~~~~'")
    column=(type=decimal(2) updatewhereclause=no name=price dbname="t.price")
    column=(type=char(1) name=ok dbname="t.ok")
    column=(type=char(5) name=size dbname="t.size" values="a//b~t1/~"~~~t2")
    column=(type=number name=kind dbname="t.kind" values="One~t1/Two~t2")
    column=(type=date name=born dbname="t.born")
    column=(type=ulong name=dept dbname="t.dept")
    column=(type=blob name=photo dbname="t.photo")
    retrieve="select * from t where id > :Low and name <> ':no~"~~' and dept in (:depts)"
    update="t~"~~" updatewhere=1 updatekeyinplace=yes language="l~"~~" sort.sequence="s~"~~"
    arguments=(("low", number), ("depts", numberlist), ("q~"~~", string))
    sort="kind A, name + '~"' D" filter="name <> '~"'")
group(level=1 header.height=12 trailer.height=14 by=("kind") header.color="1" trailer.pointer="Size!"
    sort="sum(price for group 1) D" newpage=yes resetpagecount=yes)
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10 edit.limit=5 edit.case=upper
    edit.format="0" edit.focusrectangle=no edit.name="e~"~~" accelerator="~"" protect="0~tif(id = 9, 1, 0)")
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20 font.face="Arial" font.height="-8"
    font.orientation="10" background.mode="2" background.color="255" tag="t~"~~" criteria.required=yes)
column(band=detail id=3 x="90" y="0" height="16" width="40" editmask.mask="###.00" editmask.spin=yes
    editmask.spinincr=2 editmask.spinrange="1~~9" editmask.useformat=yes format="0.00")
column(band=detail id=4 x="130" y="0" height="16" width="40" checkbox.text="a/~"~~" checkbox.on="y" checkbox.off="n"
    checkbox.other="?" checkbox.3d=yes)
column(band=detail id=5 x="170" y="0" height="16" width="40" ddlb.case=lower ddlb.sorted=yes)
column(band=detail id=6 x="210" y="0" height="32" width="40" radiobuttons.columns=2 radiobuttons.scale=no)
column(band=detail id=8 x="250" y="0" height="16" width="40" ddrv.name=depts ddrv.datacolumn=id
    ddrv.displaycolumn=title ddrv.case=lower ddrv.lines=4)
tableblob(band=detail name=picture id=9 x="290" y="0" height="30" width="30" table="t~"~~" keyclause="id = :id"
    oleclass="Paint" clientname="'p' + string(id)" border="2")
compute(band=summary name=twice x="0" y="0" height="16" width="40" expression="total * 2")
compute(band=summary name=total x="40" y="0" height="16" width="40" expression="sum(price for all)" format="0.00")
text(band=header name=title x="0" y="0" height="16" width="90" text="A ~"b~" ~~ ~\" font.face="Arial" font.height="-8"
    font.orientation="10" moveable=1 resizeable=1 hidesnaked=1 slideleft=yes slideup=allabove visible="1")
line(band=header[2] name=rule x1="100" y1="0" x2="20" y2="0" pen.style="0" pen.width="1" pen.color="0")
rectangle(band=header.1 name=box x="0" y="0" height="10" width="10" brush.hatch="6" brush.color="255")
roundrectangle(band=trailer.1 name=pill x="0" y="0" height="10" width="30" ellipseheight="4" ellipsewidth="5")
oval(band=background name=disc x="300" y="200" height="10" width="10" slideup=directlyabove)
bitmap(band=footer name=logo filename="l~"~~.bmp" x="0" y="0" height="10" width="10" stretch="1" invert="1"
    rotation="90" page="2" transparentcolor="255" border="1")
button(band=footer name=go text="Go" action="0" x="20" y="0" height="14" width="30" defaultpicture=yes border="1"
    rotation="90" page="2" transparentcolor="255")
groupbox(band=footer name=frame text="G" x="60" y="0" height="14" width="30" righttoleft=1)
graph(band=foreground name=chart x="300" y="100" height="80" width="90" graphtype="7" title="t~"~~" category="name"
    values="sum(price for graph)" range=0 values.maximumvalue="100" values.label="V" series.sort="1"
    Title.DispAttr.font.face="Arial" category.labeldispattr.autosize="1" visible="0")
ole(band=foreground name=sheet x="0" y="200" height="20" width="20" target="price" groupby="kind" clientname="c~"~~"
    activation=0 visible="0")
htmltable(border="1" generatecss="1" stylesheet="s~"~~")
sparse(names="kind~tname")
data(1, "Ann", 10.5, "y", "1", 1, 2001-03-05, 7, 2, "B~"~~", -2.25, null null 2, null 8)
)rv";

// Two updatable columns over "t(id integer primary key, name varchar(10))", for tests that edit and update.
inline constexpr char kIdAndName[] = R"rv(release 6;
recordview(units=1)
detail(height=20)
table(
    column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(10) update=yes name=name dbname="t.name")
    retrieve="select id, name from t order by id" update="t")
column(band=detail id=1 x="0" y="0" width="50" height="18" tabsequence=10)
column(band=detail id=2 x="60" y="0" width="90" height="18" tabsequence=20)
)rv";

// Customers, their orders and the orders' items, for reports nested two deep.
inline constexpr char kSalesDatabase[] =
    "create table customers(id integer primary key, name varchar(20));"
    "create table orders(id integer primary key, customer_id integer);"
    "create table items(id integer primary key, order_id integer, qty integer);"
    "insert into customers values (1, 'Ann'), (2, 'Bob'), (3, 'Cy');"
    "insert into orders values (10, 1), (11, 1), (20, 2);"
    "insert into items values (100, 10, 1), (101, 10, 2), (110, 11, 3), (200, 20, 4)";

// The orders of the customer given as an argument, each nesting the report "items" as "r", by its id.
inline constexpr char kNestedOrders[] = R"rv(release 6; recordview(units=1) detail(height=40)
table(column=(type=long name=id dbname="orders.id" key=yes)
    retrieve="select id from orders where customer_id = :customer order by id" arguments=(("customer", number)))
column(band=detail id=1 x="0" y="0" height="16" width="60")
report(band=detail dataobject="items" x="0" y="18" width="200" height="20" name=r nest_arguments=(("id"))))rv";

// Departments with a title each, and a row of staff whose department is picked from them by title. The staff find the
// departments as "depts" in a library.
inline constexpr char kDepartments[] = R"rv(release 6;
table(column=(type=long name=id dbname="d.id") column=(type=char(20) name=title dbname="d.title"))
column(band=detail id=2 x="0" y="0" height="16" width="60")
data(7, "Sales", 8, "Works", 9, null)
)rv";
inline constexpr char kStaffByDepartment[] = R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=char(10) name=name dbname="name") column=(type=long name=dept dbname="dept"))
column(band=detail id=1 x="0" y="0" height="16" width="60" tabsequence=10)
column(band=detail id=2 x="60" y="0" height="16" width="60" tabsequence=20 ddrv.name=depts ddrv.datacolumn=id
    ddrv.displaycolumn=title ddrv.allowedit=yes)
data("Ann", 7)
)rv";
