// Expressions that call functions of the host's own script, which the host keeps on the owner context.
#include <kfvm/script.h>
#include <recordview/items.h>

#include <cstring>
#include <string>

#include "fixture.h"
#include "support/view.h"

namespace {

// A script value carries 32 bits of data, so a pointer passed this way must fit in them.
uint32_t address(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

void returnText(VmContext* session, const char* text) {
    // The copy in the session's pool is needed because callers pass text from temporaries that are
    // gone before the value is read.
    const VmValue result{address(vmPoolStrDup(session->pool, text, nullptr)), 0, VM_TYPE_STRING};
    vmSetReturnValue(session, &result);
}

void returnDateTime(VmContext* session, uint16_t type, const VmDateTime& moment) {
    // The value holds an address, so the moment is copied to the pool; the caller's local would
    // not outlive the call.
    void* block = vmPoolAlloc(session->pool, sizeof moment, nullptr);
    std::memcpy(block, &moment, sizeof moment);
    const VmValue result{address(block), 0, type};
    vmSetReturnValue(session, &result);
}

int VM_API doubled(VmContext* session, int, void*) {
    const VmValue* argument = vmArgGetValue(session);
    const double value = vmValueGetDouble(session, argument) * 2;
    // Null travels in a flag beside the number: the product is computed anyway, and the last
    // argument marks the result as null.
    vmReturnDouble(session, &value, (argument->flags & VM_VALUE_NULL) != 0);
    return 1;
}

int VM_API whole(VmContext* session, int, void*) {
    BOOL isNull = FALSE;
    const VmValue result{static_cast<uint32_t>(vmArgGetLong(session, &isNull)), 0, VM_TYPE_LONG};
    vmSetReturnValue(session, &result);
    return 1;
}

int VM_API greet(VmContext* session, int, void*) {
    BOOL isNull = FALSE;
    char* name = vmArgGetString(session, &isNull);
    // Replacing null by a word shows that the function is called with the null, and not skipped.
    returnText(session, (std::string{"hello "} + (isNull ? "nobody" : name)).c_str());
    return 1;
}

int VM_API yesNo(VmContext* session, int, void*) {
    BOOL isNull = FALSE;
    returnText(session, vmArgGetBoolean(session, &isNull) ? "yes" : "no");
    return 1;
}

int VM_API initial(VmContext* session, int, void*) {
    BOOL isNull = FALSE;
    const char* text = vmArgGetString(session, &isNull);
    // The cast to unsigned char keeps a code above 127 from being extended to a negative number. A
    // null text gives the code 0.
    const VmValue result{static_cast<unsigned char>(text ? text[0] : 0), 0, VM_TYPE_CHAR};
    vmSetReturnValue(session, &result);
    return 1;
}

int VM_API positive(VmContext* session, int, void*) {
    const VmValue result{vmValueGetDouble(session, vmArgGetValue(session)) > 0 ? 1u : 0u, 0, VM_TYPE_BOOLEAN};
    vmSetReturnValue(session, &result);
    return 1;
}

int VM_API nextDay(VmContext* session, int, void*) {
    const VmValue* argument = vmArgGetValue(session);
    if (argument->flags & VM_VALUE_NULL)
        return 1;  // No result set: null.
    VmDateTime day;
    // The data of a date argument is the address of a VmDateTime, which is copied out before use.
    std::memcpy(&day, reinterpret_cast<const void*>(static_cast<uintptr_t>(argument->data)), sizeof day);
    VmDateTime next;
    vmDateTimeAddInterval(&next, &day, 1);
    // Without a time of day the result is a plain date, even when the argument had a time, as with
    // nextday(dt).
    next.hour = next.minute = next.second = VM_NO_TIME;
    next.microsecond = 0;
    returnDateTime(session, VM_TYPE_DATE, next);
    return 1;
}

int VM_API noon(VmContext* session, int, void*) {
    VmDateTime time;
    vmDateTimeMake(&time, 2001, 1, 1, 12, 0, 0, 0);
    // Gives a full date and time although "noon" is declared with a time result, so the test sees
    // the declared type decide: 12:00:00 without a day.
    returnDateTime(session, VM_TYPE_DATETIME, time);
    return 1;
}

int VM_API refuse(VmContext* session, int, void*) {
    // Raises the error and sets no result.
    vmRaiseError(session, VM_ERROR_BAD_ARGUMENT, nullptr);
    return 1;
}

int VM_API destroyWindow(VmContext*, int, void* data) {
    // The data is the address of HostScript::doomed, read when the call happens, so the window can
    // be filled in after the functions are defined.
    DestroyWindow(*static_cast<HWND*>(data));
    return 1;
}

// A host's own context, as hosts make it, with a function of each result type.
struct HostScript {
    HostScript() {
        const uint16_t number[] = {VM_TYPE_DOUBLE};
        // This array hides the function of the same name, which is why the table below writes
        // ::whole.
        const uint16_t whole[] = {VM_TYPE_LONG};
        const uint16_t text[] = {VM_TYPE_STRING};
        const uint16_t truth[] = {VM_TYPE_BOOLEAN};
        const uint16_t date[] = {VM_TYPE_DATE};
        const struct {
            const char* name;
            uint16_t result;
            const uint16_t* arguments;
            VmScriptFunction function;
        } functions[] = {
            {"Doubled", VM_TYPE_DOUBLE, number, doubled},    {"whole", VM_TYPE_LONG, whole, ::whole},
            {"greet", VM_TYPE_STRING, text, greet},          {"yesno", VM_TYPE_STRING, truth, yesNo},
            {"initial", VM_TYPE_CHAR, text, initial},        {"positive", VM_TYPE_BOOLEAN, number, positive},
            {"nextday", VM_TYPE_DATE, date, nextDay},        {"noon", VM_TYPE_TIME, nullptr, noon},
            {"refuse", VM_TYPE_DOUBLE, number, refuse},      {"refusebool", VM_TYPE_BOOLEAN, nullptr, refuse},
            {"refusetext", VM_TYPE_STRING, nullptr, refuse}, {"refusedate", VM_TYPE_DATE, nullptr, refuse},
            {"picture", VM_TYPE_BLOB, nullptr, noon},        {"doom", VM_TYPE_BOOLEAN, number, destroyWindow},
        };
        // A null argument list means no parameters, otherwise there is exactly one. Each function
        // gets the address of doomed, so a HostScript must stay where it was built.
        for (const auto& [name, result, arguments, function] : functions)
            EXPECT_TRUE(vmScriptDefine(&owner, name, result, arguments, arguments ? 1 : 0, function, &doomed));
    }
    ~HostScript() { vmScriptClear(&owner); }

    VmContext owner{};
    HWND doomed = nullptr;
};

class HostCalls : public Expressions {
protected:
    // The owner has to be set before an expression is compiled, because function names are looked
    // up then.
    HostCalls() { view.ownerContext = &script.owner; }

    HostScript script;
};

TEST_F(HostCalls, GiveAResultOfEachType) {
    // Arguments are converted to the declared type: 7.9 arrives as 7, and -1e12 is held at the
    // smallest long. positive(n - 10) is false because 10 - 10 is not above zero. Names match in
    // any case.
    expectResults({
        {"doubled(n) + 1", "21"},
        {"DOUBLED(dec)", "2.5"},
        {"whole(7.9)", "7"},
        {"whole(-1e12)", "-2147483648"},
        {"greet(s) + '!'", "'hello abc  !'"},
        {"yesno(n > 5)", "'yes'"},
        {"initial(s)", "'a'"},
        {"positive(n - 10)", "false"},
        {"positive(n)", "true"},
        {"nextday(d)", "2001-03-06"},
        {"nextday(dt)", "2001-03-06"},
        {"noon()", "12:00:00:000000"},
        {"string(noon(), 'hh')", "'12'"},
    });
}

TEST_F(HostCalls, PassNullsAndGiveNullsWhenTheyFail) {
    // A function that raises an error gives null, except for a boolean one, which gives false
    // because that kind has no null.
    expectResults({
        {"doubled(nn)", "null"},
        {"greet(ns)", "'hello nobody'"},
        {"nextday(nd)", "null"},
        {"refuse(n)", "null"},
        {"refusebool()", "false"},
        {"refusetext()", "null"},
        {"refusedate()", "null"},
        {"isnull(refuse(1))", "true"},
    });
}

TEST_F(HostCalls, AreResolvedWhenCompiled) {
    // An unknown name, a wrong argument type or count, and an unsupported result type are reported
    // as messages by the compiler, so no function is called. Numbers are not made from texts: '3'
    // is refused for doubled.
    expectResults({
        {"nosuch(1)", "Expression is not valid."},
        {"nosuch(n) + 1", "Expression is not valid."},
        {"doubled", "Expression is not valid."},
        {"doubled('3')", "Invalid argument to function."},
        {"doubled(1 = 1)", "Invalid argument to function."},
        {"doubled(1, 2)", "Invalid argument to function."},
        {"greet(n)", "Invalid argument to function."},
        {"nextday(t)", "Invalid argument to function."},
        {"picture()", "Invalid argument to function."},
        {"doubled(1", "')' expected to close expression after function."},
        {"doubled(n) + 'a'", "'20a'"},
    });
    view.ownerContext = nullptr;
    EXPECT_EQ(evaluate("doubled(1)"), "Expression is not valid.");
}

TEST_F(HostCalls, GiveNullWithoutTheOwnerTheyWereCompiledFor) {
    const RvAttr number = compile("doubled(n)");
    const RvAttr truth = compile("positive(n)", RvAttrKind::Boolean);
    // The owner is taken away after compiling, so evaluation must notice that it is gone and not
    // call into the old context.
    view.ownerContext = nullptr;
    EXPECT_EQ(valueOf(number), "null");
    EXPECT_EQ(valueOf(truth), "false");
}

// The three computed columns turn row n into twice its number, a greeting and the day after the
// nth of March: row 2 gives 4, "hello 2" and 2001-03-03.
constexpr std::string_view kNumbers = R"def(release 6; recordview(units=1)
    table(column=(type=long name=n dbname="n")) detail(height=20)
    column(band=detail id=1 x="0" y="0" width="50" height="20")
    compute(band=detail name=twice x="60" y="0" width="50" height="20" expression="doubled(n)")
    compute(band=detail name=hello x="120" y="0" width="50" height="20" expression="greet(string(n))")
    compute(band=detail name=day x="180" y="0" width="50" height="20" expression="string(nextday(date(2001, 3, n)), 'yyyy-mm-dd')"))def";

class HostCallsInAView : public testing::Test {
protected:
    HostCallsInAView() {
        for (const LONG number : {1, 2, 3}) {
            const int row = view.insertRow();
            EXPECT_EQ(rvSetItemLong(view, row, 1, &number), RV_OK);
        }
        // The window exists by now, because the members are built before this body runs.
        script.doomed = view.window();
    }

    // Declared before view, so that the context exists when the view is created with its address
    // and is cleared after the view is gone.
    HostScript script;
    View view{kNumbers, {.ownerContext = &script.owner}};
};

TEST_F(HostCallsInAView, FeedComputedColumnsAndFilters) {
    pumpMessages();
    const std::pair<const char*, const char*> cases[] = {
        {"evaluate('twice', 1)", "2"},
        {"evaluate('twice', 3)", "6"},
        {"evaluate('hello', 2)", "hello 2"},
        {"evaluate('day', 2)", "2001-03-03"},
    };
    for (const auto& [request, expected] : cases)
        EXPECT_EQ(view.describe(request), expected) << request;
    // Row 1 fails the first test, since 1 - 1 is not positive, and row 2 the second, since 4 is
    // not above 4, which leaves 3.
    ASSERT_GE(view.filter("positive(n - 1) and twice > 4"), 0);
    EXPECT_EQ(view.column("n"), (std::vector<std::string>{"3"}));
    // The failing function counts as false in each row, so the filter hides them all without an
    // error. The empty filter then brings back all three, so none was deleted.
    ASSERT_GE(view.filter("refusebool()"), 0);
    EXPECT_EQ(view.rowCount(), 0);
    ASSERT_GE(view.filter(""), 0);
    EXPECT_EQ(view.rowCount(), 3);
}

TEST_F(HostCallsInAView, SurviveAFunctionThatDestroysTheWindow) {
    // The window is destroyed from inside the filter, while rows are being evaluated. The call
    // must report failure and return without using the window again.
    EXPECT_LT(view.filter("doom(n)"), 0);
    EXPECT_FALSE(IsWindow(view.window()));
    pumpMessages();
}

}  // namespace
