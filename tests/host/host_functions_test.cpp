// The host's own script functions: found by name and argument types, called with converted arguments, and their
// results handed back in the type they declared.
#include <gtest/gtest.h>
#include <kfvm/script.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the function saw, as text, one entry per argument.
std::vector<std::string> seen;

// Reads the next argument and moves on, so it must run once per argument and in order. The entry
// is the type number followed by the value, such as "1 7".
std::string describeArgument(VmContext* session) {
    const VmValue* value = vmArgGetValue(session);
    if (value->flags & VM_VALUE_NULL)
        return "null " + std::to_string(value->type);
    char* text = vmValueGetString(session, value);
    std::string shown = std::to_string(value->type) + " ";
    if (value->type == VM_TYPE_DATE || value->type == VM_TYPE_DATETIME) {
        VmDateTime moment;
        // For dates the returned pointer leads to a raw VmDateTime, not to text, so the bytes are
        // copied into a proper object.
        std::memcpy(&moment, text, sizeof moment);
        // The year is stored as an offset from VM_BASE_YEAR and the month counts from 0.
        shown += std::to_string(moment.year + VM_BASE_YEAR) + "-" + std::to_string(moment.month + 1) + "-" +
                 std::to_string(moment.day) + (moment.hour == VM_NO_TIME ? "" : " with time");
    } else {
        shown += text;
    }
    // The caller owns what vmValueGetString returns and frees it on both paths.
    vmPoolFree(nullptr, text);
    return shown;
}

// Returns the long 1234 whatever type it was defined with, which lets the tests watch the result
// being converted to a double or a string.
int VM_API record(VmContext* session, int argc, void*) {
    for (int k = 0; k < argc; ++k)
        seen.push_back(describeArgument(session));
    const VmValue result{1234, 0, VM_TYPE_LONG};
    vmSetReturnValue(session, &result);
    return 1;
}

// The null flag read with the argument is passed on with the result, so null in gives null out.
// Dividing by 2.0 keeps the fraction: 3 gives 1.5.
int VM_API half(VmContext* session, int, void*) {
    BOOL isNull = FALSE;
    const double value = vmArgGetLong(session, &isNull) / 2.0;
    vmReturnDouble(session, &value, isNull);
    return 1;
}

// The data pointer is the one given at definition, here the greeting. The result is duplicated
// into the session's pool because the local string ends with this function.
int VM_API greet(VmContext* session, int, void* data) {
    BOOL isNull = FALSE;
    char* name = vmArgGetString(session, &isNull);
    const std::string text = std::string{static_cast<const char*>(data)} + (name ? name : "?");
    const VmValue result{
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vmPoolStrDup(session->pool, text.c_str(), nullptr))), 0,
        VM_TYPE_STRING};
    vmSetReturnValue(session, &result);
    return 1;
}

// Returns 1 like a function that worked; the raised error alone has to make the call fail.
int VM_API refuse(VmContext* session, int, void*) {
    vmRaiseError(session, VM_ERROR_BAD_ARGUMENT, nullptr);
    return 1;
}

// The opposite case: no error is raised, and the 0 returned is what fails the call.
int VM_API giveUp(VmContext*, int, void*) {
    return 0;
}

class HostFunctions : public testing::Test {
protected:
    HostFunctions() {
        // The list is shared by all tests in the file, so entries of an earlier test must go
        // first.
        seen.clear();
        const uint16_t one[] = {VM_TYPE_LONG};
        const uint16_t text[] = {VM_TYPE_STRING};
        const uint16_t kinds[] = {VM_TYPE_INT, VM_TYPE_DOUBLE, VM_TYPE_DATE, VM_TYPE_BOOLEAN, VM_TYPE_ANY};
        EXPECT_TRUE(vmScriptDefine(&owner, "Record", VM_TYPE_DOUBLE, kinds, 5, record, nullptr));
        EXPECT_TRUE(vmScriptDefine(&owner, "half", VM_TYPE_DOUBLE, one, 1, half, nullptr));
        // The cast only fits the void pointer parameter; greet reads the text and never writes it,
        // and a literal lives as long as the program.
        EXPECT_TRUE(vmScriptDefine(&owner, "greet", VM_TYPE_STRING, text, 1, greet, const_cast<char*>("hello ")));
        EXPECT_TRUE(vmScriptDefine(&owner, "numberText", VM_TYPE_STRING, one, 1, record, nullptr));
        EXPECT_TRUE(vmScriptDefine(&owner, "refuse", VM_TYPE_BOOLEAN, nullptr, 0, refuse, nullptr));
        EXPECT_TRUE(vmScriptDefine(&owner, "giveUp", VM_TYPE_BOOLEAN, nullptr, 0, giveUp, nullptr));
    }
    ~HostFunctions() override { vmScriptClear(&owner); }

    // Made and ended; the result as text, or "failed".
    std::string call(const char* name, std::vector<uint16_t> types, std::vector<const void*> values) {
        // Each value is a pointer to data of the type at the same position in types; a null
        // pointer stands for a null argument.
        uint16_t resultType = 0;
        int status = -1;
        VmScriptCall* made =
            vmScriptCall(&owner, name, types.data(), static_cast<int>(types.size()), &resultType, &status);
        EXPECT_EQ(status, VM_CALL_FOUND) << name;
        VmValue* result = vmScriptCallResult(&owner, made, values.data());
        std::string shown = "failed";
        if (result && (result->flags & VM_VALUE_NULL)) {
            shown = "null";
        } else if (result) {
            // Numbers arrive as doubles, whatever numeric type was asked for; only a declared
            // string arrives as a string.
            const uint16_t expected = resultType == VM_TYPE_STRING ? VM_TYPE_STRING : VM_TYPE_DOUBLE;
            EXPECT_EQ(result->type, expected);
            char* text = vmValueGetString(&owner, result);
            shown = text;
            vmPoolFree(nullptr, text);
            if (result->type == VM_TYPE_DOUBLE) {
                // to_string pads with zeros, so just the length of the shown text is compared:
                // "1.500000" is cut to "1.5".
                EXPECT_EQ(std::to_string(vmValueToDouble(&owner, result)).substr(0, shown.size()), shown);
            }
            vmValueRelease(&owner, result);
        }
        // Asked again before the call is ended, so the refusal comes from the call having been
        // made, not from a stale pointer.
        EXPECT_EQ(vmScriptCallResult(&owner, made, values.data()), nullptr) << "a call is made once";
        vmScriptCallEnd(&owner, made);
        return shown;
    }

    // Looks a function up without running it. A call object must exist exactly when the status
    // says found, and ending a null one has to be accepted.
    int statusOf(VmContext* context, const char* name, std::vector<uint16_t> types) {
        int status = -1;
        uint16_t resultType = 0;
        VmScriptCall* made =
            vmScriptCall(context, name, types.data(), static_cast<int>(types.size()), &resultType, &status);
        EXPECT_EQ(made != nullptr, status == VM_CALL_FOUND);
        vmScriptCallEnd(context, made);
        return status;
    }

    VmContext owner{};  // As a host makes one: no pool.
};

TEST_F(HostFunctions, AreFoundByNameInAnyCaseAndByArgumentTypes) {
    VmContext other{};
    const struct {
        VmContext* owner;
        const char* name;
        std::vector<uint16_t> types;
        int status;
    } cases[] = {
        {&owner, "HALF", {VM_TYPE_DOUBLE}, VM_CALL_FOUND},
        {&owner, "half", {VM_TYPE_INT}, VM_CALL_FOUND},
        {&owner, "half", {VM_TYPE_STRING}, VM_CALL_BAD_ARGUMENTS},
        {&owner, "half", {}, VM_CALL_BAD_ARGUMENTS},
        {&owner, "half", {VM_TYPE_LONG, VM_TYPE_LONG}, VM_CALL_BAD_ARGUMENTS},
        {&owner,
         "record",
         {VM_TYPE_LONG, VM_TYPE_DOUBLE, VM_TYPE_DATETIME, VM_TYPE_BOOLEAN, VM_TYPE_TIME},
         VM_CALL_FOUND},
        {&owner,
         "record",
         {VM_TYPE_LONG, VM_TYPE_DOUBLE, VM_TYPE_TIME, VM_TYPE_BOOLEAN, VM_TYPE_TIME},
         VM_CALL_BAD_ARGUMENTS},
        {&owner, "greet", {VM_TYPE_DOUBLE}, VM_CALL_BAD_ARGUMENTS},
        {&owner, "halve", {VM_TYPE_DOUBLE}, VM_CALL_NO_FUNCTION},
        {&other, "half", {VM_TYPE_DOUBLE}, VM_CALL_NO_FUNCTION},
        {nullptr, "half", {VM_TYPE_DOUBLE}, VM_CALL_NO_FUNCTION},
    };
    for (const auto& [context, name, types, status] : cases)
        EXPECT_EQ(statusOf(context, name, types), status) << name << " " << types.size();

    uint16_t resultType = 0;
    // greet needs one argument, so no call is made: the result type must stay at 0, the status may
    // be left out, and ending the null call does nothing.
    vmScriptCallEnd(&owner, vmScriptCall(&owner, "greet", nullptr, 0, &resultType, nullptr));
    EXPECT_EQ(resultType, 0) << "no call, no type";
    EXPECT_FALSE(vmScriptDefine(&owner, nullptr, VM_TYPE_LONG, nullptr, 0, half, nullptr));
    EXPECT_FALSE(vmScriptDefine(&owner, "x", VM_TYPE_LONG, nullptr, -1, half, nullptr));
    // The destructor clears again afterwards, so clearing an already emptied context must work.
    vmScriptClear(&owner);
    EXPECT_EQ(statusOf(&owner, "half", {VM_TYPE_DOUBLE}), VM_CALL_NO_FUNCTION);
}

TEST_F(HostFunctions, TakeTheirArgumentsInTheTypesTheyDeclare) {
    const short small = 7;
    const double number = 70000.75;
    VmDateTime date{};
    vmDateTimeMake(&date, 2001, 3, 5, 0, 0, 0, 0);
    // Marks the value as a date without a time, which is why the entry expected below lacks "with
    // time".
    date.hour = VM_NO_TIME;
    const int32_t truth = 5;
    // A string argument is passed as the text itself, not as a pointer to a pointer.
    EXPECT_EQ(call("record", {VM_TYPE_INT, VM_TYPE_DOUBLE, VM_TYPE_DATETIME, VM_TYPE_BOOLEAN, VM_TYPE_STRING},
                   {&small, &number, &date, &truth, "text"}),
              "1234");
    // Leading numbers are the declared types, except for the last: the any parameter keeps the
    // caller's type, 6 for a string. The boolean 5 arrives as 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 7", "4 70000.75", "12 2001-3-5", "7 1", "6 text"}));

    seen.clear();
    EXPECT_EQ(call("record", {VM_TYPE_DOUBLE, VM_TYPE_DOUBLE, VM_TYPE_DATE, VM_TYPE_BOOLEAN, VM_TYPE_DOUBLE},
                   {&number, nullptr, nullptr, nullptr, &number}),
              "1234");
    // 70000.75 does not fit an int and stops at 32767. Nulls carry the declared type, not the
    // caller's, as the datetime turned 12 shows.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 32767", "null 4", "null 12", "null 7", "4 70000.75"}));
}

// Both conversions happen in one call: the double 3 becomes a long for half, whose double result
// comes back as 1.5. numberText turns the long 1234 into a string.
TEST_F(HostFunctions, GiveTheirResultsInTheTypeTheyDeclareOrFail) {
    const double three = 3;
    const short small = 7;
    EXPECT_EQ(call("half", {VM_TYPE_DOUBLE}, {&three}), "1.5");
    EXPECT_EQ(call("half", {VM_TYPE_DOUBLE}, {nullptr}), "null");
    EXPECT_EQ(call("greet", {VM_TYPE_STRING}, {"you"}), "hello you");
    EXPECT_EQ(call("numberText", {VM_TYPE_INT}, {&small}), "1234");
    EXPECT_EQ(call("refuse", {}, {}), "failed");
    EXPECT_EQ(call("giveUp", {}, {}), "failed");
}

TEST_F(HostFunctions, EndEachCallOnceAndRefuseStaleOnes) {
    VmScriptCall* made = vmScriptCall(&owner, "giveUp", nullptr, 0, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    vmScriptCallEnd(&owner, made);
    // The pointer is stale from here on; ending it again and asking for its result must both be
    // turned away.
    vmScriptCallEnd(&owner, made);
    EXPECT_EQ(vmScriptCallResult(&owner, made, nullptr), nullptr);
}

TEST_F(HostFunctions, OfAFrameGoWithIt) {
    VmPool* pool = vmPoolCreate(0);
    VmContext* frame = vmFrameCreate(pool, nullptr);
    // Defined without parameters although half reads one, which does no harm because the function
    // is only looked up here.
    ASSERT_TRUE(vmScriptDefine(frame, "half", VM_TYPE_DOUBLE, nullptr, 0, half, nullptr));
    EXPECT_EQ(statusOf(frame, "half", {}), VM_CALL_FOUND);
    vmFrameDestroy(frame);
    // Made from the same pool right after the first frame went, so a definition left behind would
    // have a chance to show up.
    VmContext* next = vmFrameCreate(pool, nullptr);
    EXPECT_EQ(statusOf(next, "half", {}), VM_CALL_NO_FUNCTION);
    vmFrameDestroy(next);
    vmPoolDestroy(pool);
}

}  // namespace
