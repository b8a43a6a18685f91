// Host objects as a script session keeps them: counted references, native slots, destroy functions, structures,
// arrays made for results, and script events with their by-reference arguments.
#include <gtest/gtest.h>
#include <kfvm/script.h>

#include <cstring>

namespace {

constexpr uint16_t kClass = 300;

// The members are made in this order because each needs the one before. The frame is destroyed
// before the pool it came from.
class HostObjects : public testing::Test {
protected:
    VmPool* pool = vmPoolCreate(0);
    VmHeap* heap = vmHeapCreate(pool);
    VmContext* frame = vmFrameCreate(pool, heap);

    ~HostObjects() override {
        vmFrameDestroy(frame);
        vmPoolDestroy(pool);
    }
};

int destroyed = 0;
void* destroyedNative = nullptr;

// Runs while the object is being destroyed and finds it as the call's this object. Slot 1 must
// still hold the native pointer at that moment.
int VM_API countDestroy(VmContext* session, int) {
    VmObject* object = nullptr;
    BOOL isNull = TRUE;
    vmArgGetThisObject(session, &object, &isNull);
    destroyedNative = vmObjectGetNative(session, object, 1);
    ++destroyed;
    return 1;
}

TEST_F(HostObjects, TheLastReferenceDestroysAndTheDestroyFunctionSeesTheNative) {
    // The counters are globals, so they start from zero here.
    destroyed = 0;
    vmClassSetDestroy(frame, kClass, countDestroy);
    VmObject* object = vmObjectCreate(frame, kClass, nullptr);
    int native = 0;
    vmObjectSetNative(frame, object, 1, &native);
    // A new object already has one reference, so adding one gives 2 and two releases are needed to
    // destroy it.
    EXPECT_EQ(vmObjectAddRef(frame, object), 2u);
    EXPECT_EQ(vmObjectRelease(frame, object), 1u);
    EXPECT_EQ(destroyed, 0);

    // The call that destroys leaves the frame's own call as it was.
    VmObject* self = vmObjectCreate(frame, 1, nullptr);
    // The destroy function runs as a call with its own this object. Setting one here and pushing
    // an argument before the last release shows whether the frame's own are restored afterwards.
    vmFrameSetThis(frame, self);
    vmFramePushLong(frame, 7);
    EXPECT_EQ(vmObjectRelease(frame, object), 0u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(destroyedNative, &native);
    EXPECT_FALSE(vmObjectIsAlive(frame, object));
    // The slot is emptied only after the destroy function has read it.
    EXPECT_EQ(vmObjectGetNative(frame, object, 1), nullptr);
    EXPECT_EQ(vmObjectRelease(frame, object), 0u) << "a destroyed object takes no more";
    VmObject* found = nullptr;
    BOOL isNull = TRUE;
    vmArgGetThisObject(frame, &found, &isNull);
    EXPECT_EQ(found, self);
    BOOL argumentNull = TRUE;
    EXPECT_EQ(vmArgGetLong(frame, &argumentNull), 7);

    // Left unreleased on purpose, so that destroying the frame has to destroy it. self has another
    // class, without a destroy function, and does not add to the count.
    VmObject* left = vmObjectCreate(frame, kClass, nullptr);
    vmFrameDestroy(frame);
    // The destructor destroys the frame too, so a new one has to take its place.
    frame = vmFrameCreate(pool, heap);
    EXPECT_EQ(destroyed, 2) << "objects still alive go with their frame";
    (void)left;
}

TEST_F(HostObjects, AnOwnerContextThatIsNoFrameMakesNoObjects) {
    // One byte more than the record, so that starting at offset 1 still fits while the address is
    // odd.
    alignas(8) char bytes[sizeof(VmContext) + 1] = {};
    auto* plain = reinterpret_cast<VmContext*>(bytes + 1);  // A host's own record, as loosely placed as it likes.
    // A record that is no frame must be recognised as such and answered with null or 0.
    EXPECT_EQ(vmObjectCreate(plain, kClass, nullptr), nullptr);
    EXPECT_EQ(vmArrayCreate(plain, 1, VM_TYPE_ANY, 0, 1, nullptr), nullptr);
    EXPECT_EQ(vmFrameArgumentCount(plain), 0);
}

TEST_F(HostObjects, StructuresAndResultArraysHoldValues) {
    const VmValue fields[] = {{5, 0, VM_TYPE_LONG}, {0, VM_VALUE_NULL, VM_TYPE_STRING}};
    VmObject* structure = vmStructCreate(frame, kClass, fields, 2);
    // Field positions run from first up to, but not including, the limit, so asking at the limit
    // gives null.
    EXPECT_EQ(vmStructFieldLimit(frame, structure) - vmStructFieldFirst(frame, structure), 2);
    EXPECT_EQ(vmStructFieldValue(frame, structure, vmStructFieldFirst(frame, structure))->data, 5u);
    EXPECT_EQ(vmStructFieldValue(frame, structure, vmStructFieldLimit(frame, structure)), nullptr);

    // Lower and upper bound, 1 to 3, which makes three elements. Elements are fetched by position
    // from 0, so 2 is the last and 3 gives null.
    const int32_t bounds[] = {1, 3};
    // The element type sits in the upper 16 bits of the third argument. New elements start out as
    // null.
    void* array = vmArrayCreate(frame, 3, 0xFFFF | (VM_TYPE_ANY << 16), 0x0100, 1, bounds);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(vmArrayCount(frame, array), 3);
    EXPECT_TRUE(vmArrayGetElement(frame, array, 2)->flags & VM_VALUE_NULL);
    EXPECT_EQ(vmArrayGetElement(frame, array, 3), nullptr);
    const VmValue value{reinterpret_cast<uintptr_t>(array), 0x2D00, VM_TYPE_ANY};
    EXPECT_EQ(vmValueGetArray(frame, &value, nullptr), array);

    VmValue square;
    vmFrameMakeArray(frame, VM_TYPE_LONG, fields, 1, 2, &square);
    EXPECT_EQ(vmArrayOpen(frame, &square).dimensions, 2);
}

TEST_F(HostObjects, NumbersConvertWithinTheirRange) {
    const double big = 1e12;
    // A double does not travel in the data field itself, which holds its address, so big must
    // outlive the value. A long is stored in place.
    const VmValue huge{reinterpret_cast<uintptr_t>(&big), 0, VM_TYPE_DOUBLE};
    // Conversions stop at the nearest limit instead of wrapping: 1e12 becomes INT32_MAX, and -3
    // becomes 0 as unsigned.
    EXPECT_EQ(vmValueToLong(frame, &huge), INT32_MAX);
    // Stored as 32 unsigned bits; the long type is what makes readers take them as -3 again.
    const VmValue negative{static_cast<uint32_t>(-3), 0, VM_TYPE_LONG};
    EXPECT_EQ(vmValueToULong(frame, &negative), 0u);
    EXPECT_EQ(vmValueToDouble(frame, &negative), -3.0);
    const VmDecimal decimal = vmValueToDecimal(frame, &negative);
    EXPECT_EQ(vmDecimalToLong(&decimal), -3);
}

// Proves through the registered data pointer that it ran and with how many arguments, then writes
// 3 to the caller's variable through the second argument, whose data is the address of a reference
// descriptor.
int VM_API answerEvent(VmContext* session, VmValue* arguments, int count, void* data) {
    *static_cast<int*>(data) = count;
    auto* ref = reinterpret_cast<VmRefDescriptor*>(static_cast<uintptr_t>(arguments[1].data));
    vmRefSetInt(session, ref, 3, 0);
    return 0;
}

TEST_F(HostObjects, EventsAreFoundByNameAndTypesAndWriteTheirReferences) {
    VmObject* control = vmObjectCreate(frame, kClass, nullptr);
    const uint16_t types[] = {VM_TYPE_STRING, VM_TYPE_INT};
    int seen = 0;
    vmObjectSetEvent(frame, control, "Error", types, 2, answerEvent, &seen);
    VmValue signature[2] = {{0, 0, VM_TYPE_STRING}, {0, 0, VM_TYPE_INT}};
    // The answer is the event's index, 0 for the first, and 0xFFFF when none fits. Case is ignored
    // in the name, but count and types must match exactly: a long is not accepted for an int.
    EXPECT_EQ(vmEventFind(frame, control, "error", signature, 2), 0u);
    EXPECT_EQ(vmEventFind(frame, control, "error", signature, 1), 0xFFFFu);
    signature[1].type = VM_TYPE_LONG;
    EXPECT_EQ(vmEventFind(frame, control, "error", signature, 2), 0xFFFFu);

    VmValue variable{0, 0, VM_TYPE_INT};
    VmValue arguments[2] = {{0, 0, VM_TYPE_STRING}, {0, 0x0080, VM_TYPE_INT}};
    // Binding ties the argument to the variable, so it has to come before the trigger, and the
    // unbinding after it.
    vmRefArgBind(frame, &arguments[1], &variable);
    EXPECT_EQ(vmEventTrigger(frame, control, arguments, 2, 0), 0);
    vmRefArgUnbind(frame, &arguments[1]);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(variable.data, 3u);

    VmErrorInfo* info = vmErrorInfoCreate(frame, 20539, "word");
    ASSERT_NE(info, nullptr);
    vmErrorInfoRaise(frame, info);
    // Freed before the frame is asked, so the error number and name must be held by the frame
    // itself.
    vmErrorInfoFree(frame, info);
    EXPECT_EQ(vmFrameError(frame), 20539);
    EXPECT_STREQ(vmFrameErrorName(frame), "word");
}

}  // namespace
