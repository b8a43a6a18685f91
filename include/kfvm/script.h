/* Script calls: the value record, the call frame that a script function receives, the calls through which it reads
 * its arguments and sets its result, and the builder with which a host makes a frame and reads what the call left. */
#ifndef KFVM_SCRIPT_H
#define KFVM_SCRIPT_H

#include <kfvm/context.h>
#include <kfvm/database.h>
#include <kfvm/datetime.h>
#include <kfvm/decimal.h>

#pragma pack(push, 1)
/* One value as it passes between a script and the functions it calls. */
typedef struct VmValue {
    uint32_t data; /* The value itself, or a pointer to it (text, date-time, reference descriptor, array). */
    uint16_t flags;
    uint16_t type;
} VmValue;

/* Behind a by-reference argument: its value's data points here. */
typedef struct VmRefDescriptor {
    uint32_t kind; /* Always VM_REF_DIRECT in references that this library makes. */
    uint8_t reserved1[6];
    VmValue* variable; /* For VM_REF_DIRECT. */
    uint8_t reserved2[12];
} VmRefDescriptor;

/* A blob as a script holds it. */
typedef struct VmBlob {
    uint32_t length;
    uint8_t bytes[1];
} VmBlob;

/* What the host keeps behind a transaction object. */
typedef struct VmTransactionRecord {
    uint8_t reserved[22];
    VmDbStatement* connection; /* 0 while the transaction is not connected. */
} VmTransactionRecord;
#pragma pack(pop)

VM_STATIC_ASSERT(sizeof(VmValue) == 8);
VM_STATIC_ASSERT(offsetof(VmTransactionRecord, connection) == 22);
VM_STATIC_ASSERT(offsetof(VmRefDescriptor, variable) == 10);

enum {
    VM_VALUE_NULL = 0x0001,
    VM_VALUE_ARRAY = 0x2000,
    VM_VALUE_OBJECT_MASK = 0x1C00,
    VM_VALUE_OBJECT = 0x0C00,
    VM_REF_DIRECT = 0
};

enum {
    VM_TYPE_INT = 1,
    VM_TYPE_LONG = 2,
    VM_TYPE_REAL = 3,
    VM_TYPE_DOUBLE = 4,
    VM_TYPE_DECIMAL = 5,
    VM_TYPE_STRING = 6,
    VM_TYPE_BOOLEAN = 7,
    VM_TYPE_ANY = 8,
    VM_TYPE_UINT = 9,
    VM_TYPE_ULONG = 10,
    VM_TYPE_BLOB = 11,
    VM_TYPE_DATE = 12,
    VM_TYPE_TIME = 13,
    VM_TYPE_DATETIME = 14,
    VM_TYPE_ENUMERATION = 0x4000, /* Either of the two top bits: the number of an enumeration or class. */
    VM_TYPE_CLASS = 0x8000
};

/* Enumerations whose values script functions take or give. */
enum { VM_ENUM_BORDER_STYLE = 16388, VM_ENUM_ITEM_STATUS = 16400 };

/* Flags of the results that script functions set, without the null bit. */
enum { VM_RESULT_SHORT = 0x0500, VM_RESULT_LONG = 0x1D00, VM_RESULT_POINTER = 0x0D00, VM_RESULT_ENUMERATED = 0x0502 };

/* Bits of the restriction word. */
#define VM_RESTRICT_DATABASE 0x04u
#define VM_RESTRICT_PRINT_CANCEL 0x40u

/* Runtime errors of a call. */
enum {
    VM_ERROR_NO_OBJECT = 20502,
    VM_ERROR_BAD_ARGUMENT = 20506,
    VM_ERROR_WRONG_TYPE = 20512,
    VM_ERROR_RESTRICTED = 20569
};

typedef struct VmObject VmObject;

VM_BEGIN_DECLS

/* The host's side. A frame is an owner context as well, so that what a script compiles can report to it. Values
 * pushed are copied into the frame's pool; the frame and all it holds go with vmFrameDestroy. */
VmContext* VM_API vmFrameCreate(VmPool* pool, VmHeap* resultHeap);
void VM_API vmFrameDestroy(VmContext* frame);
/* Makes the frame ready for another call: arguments, result and errors are cleared. */
void VM_API vmFrameReset(VmContext* frame);
void VM_API vmFrameSetRestrictions(VmContext* frame, uint32_t restrictions);

/* A control object bound to a window (which may be null). Objects live as long as their frame. */
VmObject* VM_API vmObjectCreate(VmContext* frame, uint16_t classNumber, HWND window);
void VM_API vmFrameSetThis(VmContext* frame, VmObject* object);

void VM_API vmFramePushNull(VmContext* frame, uint16_t type);
void VM_API vmFramePushInt(VmContext* frame, short value);
void VM_API vmFramePushLong(VmContext* frame, LONG value);
void VM_API vmFramePushBoolean(VmContext* frame, BOOL value);
void VM_API vmFramePushEnum(VmContext* frame, uint16_t enumeration, short value);
void VM_API vmFramePushDouble(VmContext* frame, double value);
void VM_API vmFramePushString(VmContext* frame, const char* text);
void VM_API vmFramePushDateTime(VmContext* frame, uint16_t type, const VmDateTime* value);
void VM_API vmFramePushObject(VmContext* frame, VmObject* object);
/* A by-reference argument: the call reads and writes `variable`, which must outlive it. */
void VM_API vmFramePushRef(VmContext* frame, VmValue* variable);
/* An array of `count` values (copied) whose declared type is `type`; VM_TYPE_ANY lets each element carry its own. */
void VM_API vmFramePushArray(VmContext* frame, uint16_t type, const VmValue* elements, int count);
/* How many arguments were pushed: the count to hand to the script function. */
int VM_API vmFrameArgumentCount(const VmContext* frame);

/* What the call left: its result (null when none was set), and the last error raised or signalled, 0 for none. */
const VmValue* VM_API vmFrameResult(const VmContext* frame);
/* A double or decimal result is given here as well as in the value; false when there is none. */
BOOL VM_API vmFrameResultDouble(const VmContext* frame, double* value);
BOOL VM_API vmFrameResultDecimal(const VmContext* frame, VmDecimal* value);
LONG VM_API vmFrameError(const VmContext* frame);
int VM_API vmFrameErrorCount(const VmContext* frame);
/* The name given with the last restricted-mode error, or "". */
const char* VM_API vmFrameErrorName(const VmContext* frame);
/* Arguments not fetched by the call. */
int VM_API vmFrameArgumentsLeft(const VmContext* frame);

/* The script function's side. The session is the frame's word 0. */
void VM_API vmArgGetThisObject(VmContext* session, VmObject** object, BOOL* isNull);
HWND VM_API vmObjectGetHwnd(VmContext* frame, VmObject* object);
void VM_API vmObjectSetHwnd(VmContext* session, VmObject* object, uint32_t reserved, HWND window);
uint16_t VM_API vmObjectClassNumber(VmContext* session, VmObject* object);
char* VM_API vmArgGetString(VmContext* session, BOOL* isNull);
LONG VM_API vmArgGetLong(VmContext* session, BOOL* isNull);
short VM_API vmArgGetInt(VmContext* session, BOOL* isNull);
short VM_API vmArgGetBoolean(VmContext* session, BOOL* isNull);
VmObject* VM_API vmArgGetObjectRef(VmContext* session, VmObject** object, BOOL* isNull);
VmValue* VM_API vmArgGetValue(VmContext* session);
VmValue* VM_API vmArgGetRef(VmContext* session, uint32_t* reserved);

VmValue* VM_API vmRefLocate(VmContext* session, uint32_t first, uint32_t second);
VmValue* VM_API vmRefLocateEx(VmContext* session, uint32_t first, uint32_t second, uint32_t third);
void VM_API vmRefSetLong(VmContext* session, VmRefDescriptor* ref, LONG value, uint32_t reserved);
void VM_API vmRefSetInt(VmContext* session, VmRefDescriptor* ref, short value, uint32_t reserved);
void VM_API vmRefSetString(VmContext* session, VmRefDescriptor* ref, const char* text, uint32_t reserved);
void VM_API vmRefSetBlob(VmContext* session, VmRefDescriptor* ref, const VmBlob* blob, uint32_t reserved);

/* Copies in the frame's pool. A date kind gives its 12-byte VmDateTime; any other type its text form. */
char* VM_API vmValueGetString(VmContext* session, const VmValue* value);
short VM_API vmValueGetInt(VmContext* session, const VmValue* value);
LONG VM_API vmValueGetLong(VmContext* session, const VmValue* value);
double VM_API vmValueGetDouble(VmContext* session, const VmValue* value);
/* 1 for the numeric types. */
int VM_API vmValueGetType(uint16_t type);

void VM_API vmSetReturnValue(VmContext* session, const VmValue* value);
void VM_API vmReturnDouble(VmContext* session, const double* value, BOOL isNull);
void VM_API vmReturnDecimal(VmContext* session, const VmDecimal* value, BOOL isNull);
void VM_API vmRaiseError(VmContext* session, LONG error, const char* name);
void VM_API vmSignalError(VmContext* frame, LONG error);

/* Arrays: an argument whose flags hold VM_VALUE_ARRAY. vmArrayItem counts from 1, vmArrayGetElement from 0. */
typedef struct VmArrayInfo {
    void* handle;
    int32_t dimensions;
    int32_t upperBound;
    int32_t lowerBound;
} VmArrayInfo;
VmArrayInfo VM_API vmArrayOpen(VmContext* session, const VmValue* value);
VmValue* VM_API vmArrayItem(VmContext* session, void* handle, int32_t index);
VmValue* VM_API vmArrayGetElement(VmContext* session, void* handle, int32_t index);
void VM_API vmArrayClose(VmContext* session, const VmArrayInfo* array);
void VM_API vmArgValueDone(VmContext* session, VmValue* value);
/* The type that an array was declared with. */
uint16_t VM_API vmArrayType(VmContext* session, void* handle);

/* Graphs of controls: a standalone graph control, or a RecordView control whose graphs are found by name. */
void VM_API vmObjectSetGraph(VmContext* frame, VmObject* object, void* graph);
void* VM_API vmGraphOfControl(VmContext* frame, VmObject* object);
BOOL VM_API vmIsRecordViewControl(VmContext* session, VmObject* object);
HWND VM_API vmControlGetHwnd(VmContext* frame, VmObject* object);
/* Non-zero: a pair of data values is given in script order, category first. */
int VM_API vmGraphGetData(VmContext* frame, VmObject* object);
void VM_API vmRefSetDouble(VmContext* session, VmRefDescriptor* ref, double value, uint32_t reserved);
void VM_API vmRefSetBoolean(VmContext* session, VmRefDescriptor* ref, BOOL value, uint32_t reserved);
/* The variable keeps its date, time or date-time type and takes the block, which must be in the frame's pool. */
void VM_API vmRefSetDateTime(VmContext* session, VmRefDescriptor* ref, VmDateTime* value, uint32_t reserved);
void VM_API vmRefSetEnum(VmContext* session, VmRefDescriptor* ref, uint16_t enumeration, short value,
                         uint32_t reserved);

/* Native slots of an object: a transaction's settings are texts in its slots 1 to 7 and 14. A slot not set is 0. */
void* VM_API vmObjectGetNative(VmContext* session, VmObject* object, int slot);
void VM_API vmObjectSetNative(VmContext* session, VmObject* object, int slot, void* value);
/* A transaction object's record, which the host makes with vmObjectSetConnection; 0 for any other object. */
VmTransactionRecord* VM_API vmObjectGetNativeTrans(VmContext* frame, VmObject* object, int slot);
void VM_API vmObjectSetConnection(VmContext* frame, VmObject* object, VmDbStatement* connection);
/* Binds a new window to a control in the place of its old one. */
void VM_API vmObjectCreateHwnd(VmContext* frame, VmObject* object, HWND window);
/* A blob argument {length; bytes}, copied. */
void VM_API vmFramePushBlob(VmContext* frame, const void* bytes, uint32_t length);

VM_END_DECLS

#endif
