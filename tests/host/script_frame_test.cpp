// Script frames as a script function sees them: arguments in order, references, arrays, results and errors.
#include <gtest/gtest.h>
#include <kfvm/decimal.h>
#include <kfvm/script.h>

#include <cstring>

namespace {

// Members are made in declaration order, so the pool exists before the frame that is created from
// it. Each test gets a fresh pair.
class ScriptFrame : public testing::Test {
protected:
    VmPool* pool = vmPoolCreate(0);
    VmContext* frame = vmFrameCreate(pool, nullptr);

    ~ScriptFrame() override {
        vmFrameDestroy(frame);
        vmPoolDestroy(pool);
    }
};

TEST_F(ScriptFrame, IsItsOwnSessionWithThePoolInWordThree) {
    const auto* words = reinterpret_cast<const uint32_t*>(frame);
    // Words are 32 bits wide and are compared with whole addresses, so both records must lie below
    // 4 GB.
    EXPECT_EQ(words[0], reinterpret_cast<uintptr_t>(frame));
    EXPECT_EQ(words[3], reinterpret_cast<uintptr_t>(pool));
    vmFrameSetRestrictions(frame, 0x44);
    uint32_t restrictions = 0;
    std::memcpy(&restrictions, reinterpret_cast<const char*>(frame) + 464, sizeof restrictions);
    EXPECT_EQ(restrictions, 0x44u);
}

TEST_F(ScriptFrame, ArgumentsComeInOrderAndMissingOnesAreNull) {
    vmFramePushLong(frame, 70000);
    vmFramePushString(frame, "text");
    // A null still takes its place in the order: it is read as 0 below, and only the flag tells it
    // from a pushed 0.
    vmFramePushNull(frame, VM_TYPE_INT);
    BOOL isNull = TRUE;
    EXPECT_EQ(vmArgGetLong(frame, &isNull), 70000);
    EXPECT_FALSE(isNull);
    char* text = vmArgGetString(frame, &isNull);
    EXPECT_STREQ(text, "text");
    // The string was handed out from the pool and is given back by the caller.
    vmPoolFree(pool, text);
    EXPECT_EQ(vmArgGetInt(frame, &isNull), 0);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(vmFrameArgumentsLeft(frame), 0);
    // Set to the opposite first, so that the next check proves that a read past the last argument
    // sets the flag.
    isNull = FALSE;
    EXPECT_EQ(vmArgGetLong(frame, &isNull), 0);
    EXPECT_TRUE(isNull);
    EXPECT_TRUE(vmArgGetValue(frame)->flags & VM_VALUE_NULL);
}

TEST_F(ScriptFrame, ReferencesAreReadAndWrittenThroughTheirDescriptor) {
    VmValue variable{5, 0, VM_TYPE_LONG};
    vmFramePushRef(frame, &variable);
    VmValue* argument = vmArgGetRef(frame, nullptr);
    // The argument's value carries the address of the descriptor, not the long itself.
    auto* ref = reinterpret_cast<VmRefDescriptor*>(static_cast<uintptr_t>(argument->data));
    const uint32_t kind = ref->kind;  // Packed fields are copied before they are compared.
    const VmValue* referenced = ref->variable;
    ASSERT_EQ(kind, static_cast<uint32_t>(VM_REF_DIRECT));
    EXPECT_EQ(referenced, &variable);
    vmRefSetInt(frame, ref, -2, 0);
    EXPECT_EQ(variable.type, VM_TYPE_INT);
    // Only the low 16 bits count for an int: -2 is kept there as 0xFFFE.
    EXPECT_EQ(static_cast<int16_t>(variable.data), -2);
    vmRefSetString(frame, ref, "name", 0);
    EXPECT_EQ(variable.type, VM_TYPE_STRING);
    EXPECT_FALSE(variable.flags & VM_VALUE_NULL);
}

TEST_F(ScriptFrame, ArrayItemsCountFromOneAndElementsFromZero) {
    const VmValue elements[] = {{1, 0, VM_TYPE_LONG}, {2, 0, VM_TYPE_LONG}};
    vmFramePushArray(frame, VM_TYPE_LONG, elements, 2);
    const VmValue* value = vmArgGetValue(frame);
    ASSERT_TRUE(value->flags & VM_VALUE_ARRAY);
    const VmArrayInfo array = vmArrayOpen(frame, value);
    EXPECT_EQ(array.lowerBound, 1);
    EXPECT_EQ(array.upperBound, 2);
    // Both calls pass 1: the item is elements[0] with data 1, the element is elements[1] with data
    // 2.
    EXPECT_EQ(vmArrayItem(frame, array.handle, 1)->data, 1u);
    EXPECT_EQ(vmArrayGetElement(frame, array.handle, 1)->data, 2u);
    EXPECT_EQ(vmArrayItem(frame, array.handle, 3), nullptr);
    EXPECT_EQ(vmArrayGetElement(frame, array.handle, -1), nullptr);
}

TEST_F(ScriptFrame, ResultsAndErrorsAreKeptUntilReset) {
    const double half = 0.5;
    vmReturnDouble(frame, &half, FALSE);
    double value = 0;
    EXPECT_TRUE(vmFrameResultDouble(frame, &value));
    EXPECT_EQ(value, 0.5);
    vmRaiseError(frame, VM_ERROR_RESTRICTED, "Print");
    vmSignalError(frame, VM_ERROR_BAD_ARGUMENT);
    // The later error replaces the code of the earlier one, but both are counted.
    EXPECT_EQ(vmFrameError(frame), VM_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(vmFrameErrorCount(frame), 2);
    vmFrameReset(frame);
    EXPECT_EQ(vmFrameResult(frame), nullptr);
    EXPECT_EQ(vmFrameErrorCount(frame), 0);
}

TEST_F(ScriptFrame, ValuesConvertBetweenTypes) {
    // -3 is stored as 65533, so the long and the text come out right only if the sign is taken
    // from bit 15.
    const VmValue number{static_cast<uint16_t>(-3), 0, VM_TYPE_INT};
    EXPECT_EQ(vmValueGetLong(frame, &number), -3);
    EXPECT_EQ(vmValueGetDouble(frame, &number), -3.0);
    char* text = vmValueGetString(frame, &number);
    EXPECT_STREQ(text, "-3");
    vmPoolFree(pool, text);
    EXPECT_EQ(vmValueGetType(VM_TYPE_DOUBLE), 1);
    EXPECT_EQ(vmValueGetType(VM_TYPE_STRING), 0);
}

// A real is held in the value itself and a decimal behind a pointer: neither may be read as a double.
TEST_F(ScriptFrame, RealsAndDecimalsAreReadInTheirOwnForm) {
    const float quarter = -2.25F;
    VmValue real{0, 0, VM_TYPE_REAL};
    std::memcpy(&real.data, &quarter, sizeof quarter);
    EXPECT_EQ(vmValueGetDouble(frame, &real), -2.25);
    // -2.25 becomes -2: the fraction is dropped, where rounding down would give -3.
    EXPECT_EQ(vmValueGetLong(frame, &real), -2);

    VmDecimal decimal;
    vmDecimalFromLong(&decimal, 1234567);
    // The value holds just the address of the decimal, cut to 32 bits, so the decimal must outlive
    // it and lie below 4 GB.
    const VmValue exact{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&decimal)), 0, VM_TYPE_DECIMAL};
    EXPECT_EQ(vmValueGetDouble(frame, &exact), 1234567.0);
    char* text = vmValueGetString(frame, &exact);
    EXPECT_STREQ(text, "1234567");
    vmPoolFree(pool, text);
}

// A host keeps its context wherever it likes: the record is packed, so any address will do.
TEST(HostContext, IsNoFrameAndIsNotReadBeyondItsFields) {
    // The spare byte lets the record start at bytes + 1, an odd address.
    alignas(8) char bytes[sizeof(VmContext) + 1];
    VmContext* owner = new (bytes + 1) VmContext{};
    EXPECT_EQ(vmObjectCreate(owner, 16492, nullptr), nullptr);
    vmFramePushLong(owner, 1);
    EXPECT_EQ(vmFrameArgumentCount(owner), 0);
    EXPECT_EQ(vmFrameResult(owner), nullptr);
    // owner lies in a local array, so this call must not free it.
    vmFrameDestroy(owner);
}

}  // namespace
