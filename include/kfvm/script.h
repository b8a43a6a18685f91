/* Script calls: the value record, the call frame that a script function receives, the calls through which it reads
 * its arguments and sets its result, and the builder with which a host makes a frame and reads what the call left. */
#ifndef KFVM_SCRIPT_H
#define KFVM_SCRIPT_H

#include <kfvm/context.h>
#include <kfvm/database.h>
#include <kfvm/datetime.h>
#include <kfvm/decimal.h>
#include <kfvm/ole.h>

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
    /* Of an object value: a structure unless these bits read VM_VALUE_OPAQUE_OBJECT. */
    VM_VALUE_OBJECT_FORM_MASK = 0x00C0,
    VM_VALUE_OPAQUE_OBJECT = 0x0080,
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
    VM_TYPE_CHAR = 18,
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

/* The host's own script functions, which the libraries that work for the host may call. The owner context keeps them
 * until vmScriptClear, which a host calls before it frees the context (vmFrameDestroy does it for a frame).
 *
 * A function reads its arguments from the session as a script function does (vmArgGetString, vmArgGetValue, ...) and
 * sets its result there (vmSetReturnValue, vmReturnDouble, ...). It answers non-zero; answering 0, or raising an
 * error in the session, fails the call. The session is a frame of its own whose words 1 and 2 and whose settings
 * (quiet, permissions, title, printer settings, restrictions) are the owner's; `data` is what was given with the
 * function. */
typedef int(VM_API* VmScriptFunction)(VmContext* session, int argc, void* data);

/* Adds a function, or replaces the one of the same name and argument types. Names are compared without regard to
 * case. An argument of type VM_TYPE_ANY takes a value of any type, one of a numeric type any number, VM_TYPE_DATE and
 * VM_TYPE_DATETIME a date or a datetime. FALSE for a null owner, name or function, or a count below 0. */
BOOL VM_API vmScriptDefine(VmContext* owner, const char* name, uint16_t resultType, const uint16_t* argumentTypes,
                           int argumentCount, VmScriptFunction function, void* data);
void VM_API vmScriptClear(VmContext* owner);

typedef struct VmScriptCall VmScriptCall;

/* The status of vmScriptCall. */
enum { VM_CALL_FOUND = 0, VM_CALL_NO_FUNCTION = 1, VM_CALL_BAD_ARGUMENTS = 2 };

/* Finds the owner's function for arguments of these types (VM_TYPE_INT, _LONG, _DOUBLE, _STRING, _BOOLEAN, _DATE,
 * _TIME or _DATETIME) and gives a call of it, with its result type, or null with the status that says why. Every call
 * given is ended with vmScriptCallEnd; it may be ended without being made. */
VmScriptCall* VM_API vmScriptCall(VmContext* owner, const char* name, const uint16_t* argumentTypes, int argumentCount,
                                  uint16_t* resultType, int* status);
/* Makes the call. `values` holds a pointer per argument, null for a null value, to: a short, a LONG, a double, the
 * text, a 32-bit boolean, or a VmDateTime, by the type given to vmScriptCall. The result has the function's result
 * type (a number of any numeric type as a VM_TYPE_DOUBLE whose data points to the double); it stays until
 * vmValueRelease or the end of the call. Null when the call fails. */
VmValue* VM_API vmScriptCallResult(VmContext* owner, VmScriptCall* call, const void* const* values);
void VM_API vmValueRelease(VmContext* owner, VmValue* value);
void VM_API vmScriptCallEnd(VmContext* owner, VmScriptCall* call);

/* Host objects with counted references and native slots. An object is made with one reference; the call that takes
 * the last one destroys it, and destroying runs the destroy function of its class, as a call on the object, first. */
typedef int(VM_API* VmObjectFunction)(VmContext* frame, int argc);
uint32_t VM_API vmObjectAddRef(VmContext* session, VmObject* object);
/* The references left. */
uint32_t VM_API vmObjectRelease(VmContext* session, VmObject* object);
uint32_t VM_API vmObjectReferences(VmContext* session, VmObject* object);
void VM_API vmObjectDestroy(VmContext* session, VmObject* object);
BOOL VM_API vmObjectIsAlive(VmContext* session, VmObject* object);
void VM_API vmObjectSetNative(VmContext* session, VmObject* object, uint32_t slot, void* native);
/* Null for an empty slot and for a destroyed object. */
void* VM_API vmObjectGetNative(VmContext* session, VmObject* object, uint32_t slot);
void VM_API vmClassSetDestroy(VmContext* frame, uint16_t classNumber, VmObjectFunction destroy);
/* The entries of a class (the scripts of its events, by the numbers the host gives them), which a host names and a
 * script function looks up through an object's class. */
typedef struct VmClass VmClass;
enum { VM_NO_ENTRY = 0xFFFF };
void VM_API vmClassSetEntry(VmContext* frame, uint16_t classNumber, uint16_t entry);
/* Null for a destroyed object. */
VmClass* VM_API vmObjectGetClass(VmContext* session, VmObject* object);
uint16_t VM_API vmClassGetId(VmContext* session, const VmClass* handle);
/* The entry, or VM_NO_ENTRY when the class has none of that number. */
uint16_t VM_API vmClassFindEntry(VmContext* session, const VmClass* handle, uint16_t entry);
/* Wraps what a call handed back: an object of the result, with the class number its type gives; null for another. */
VmObject* VM_API vmValueGetObject(VmContext* session, const VmValue* value);

/* Structures: objects whose fields are values. A structure value's type has a top bit set and its flags hold
 * VM_VALUE_OBJECT; vmFramePushObject pushes one. Field indexes run from First up to Limit, exclusive. */
VmObject* VM_API vmStructCreate(VmContext* frame, uint16_t classNumber, const VmValue* fields, int count);
int32_t VM_API vmStructFieldFirst(VmContext* session, VmObject* structure);
int32_t VM_API vmStructFieldLimit(VmContext* session, VmObject* structure);
VmValue* VM_API vmStructFieldValue(VmContext* session, VmObject* structure, int32_t index);

/* Arrays for results and for elements of other arrays. The element type word holds a type in its high half, or in
 * its low half when the high one is empty. An array lives until the frame is reset. */
void* VM_API vmArrayCreate(VmContext* session, int32_t count, uint32_t elementType, uint16_t flags, int dimensions,
                           const int32_t* bounds);
void VM_API vmArrayPrepare(VmContext* session, void* handle, uint32_t reserved);
int32_t VM_API vmArrayCount(VmContext* session, void* handle);
/* The array that a value holds, or null. */
void* VM_API vmValueGetArray(VmContext* session, const VmValue* value, uint32_t* reserved);
/* An array value (not pushed) with that many dimensions, for an element or a field. */
void VM_API vmFrameMakeArray(VmContext* frame, uint16_t type, const VmValue* elements, int count, int dimensions,
                             VmValue* value);
void VM_API vmFramePushValue(VmContext* frame, const VmValue* value);
unsigned short VM_API vmArgGetUInt(VmContext* session, BOOL* isNull);

/* Conversions of values, and blocks that the host will own. A text is read as a number; a null or a value of no
 * number is 0. */
double VM_API vmValueToDouble(VmContext* session, const VmValue* value);
LONG VM_API vmValueToLong(VmContext* session, const VmValue* value);
ULONG VM_API vmValueToULong(VmContext* session, const VmValue* value);
float VM_API vmValueToReal(VmContext* session, const VmValue* value);
VmDecimal VM_API vmValueToDecimal(VmContext* session, const VmValue* value);
void* VM_API vmResultAlloc(VmContext* session, uint32_t size);
VmDecimal* VM_API vmResultDecimalAlloc(VmContext* session);
VmDateTime* VM_API vmResultDateTimeAlloc(VmContext* session);

/* Script events of controls. An event script gets the arguments, writes the by-reference ones, and answers 0 when it
 * ran. */
typedef int(VM_API* VmEventScript)(VmContext* frame, VmValue* arguments, int count, void* data);
void VM_API vmObjectSetEvent(VmContext* frame, VmObject* object, const char* name, const uint16_t* types, int count,
                             VmEventScript script, void* data);
/* The event's id, or 0xFFFF when the object has no event of that name and those argument types. */
uint32_t VM_API vmEventFind(VmContext* frame, VmObject* object, const char* name, const VmValue* signature, int count);
/* 0 when the event ran. */
int VM_API vmEventTrigger(VmContext* frame, VmObject* object, VmValue* arguments, int count, uint32_t id);
void VM_API vmRefArgBind(VmContext* frame, VmValue* argument, VmValue* variable);
void VM_API vmRefArgUnbind(VmContext* frame, VmValue* argument);
void VM_API vmEventValueRelease(VmContext* frame, VmValue* value);
void VM_API vmHostRefClear(VmContext* frame, VmValue* value);

/* Automation of the server object of an OLE site. An automation object is a host object of the value type
 * VM_TYPE_AUTOMATION, which keeps the interface, in slot 0, until it is destroyed. */
enum { VM_TYPE_AUTOMATION = 16506 };
typedef struct IDispatch IDispatch;
BOOL VM_API vmOleAutoAvailable(VmOleObject* object);
/* The data of a value of type VM_TYPE_AUTOMATION; 0 when there is no interface. */
uint32_t VM_API vmOleAutoObjectValue(VmOleObject* object, VmContext* frame);
uint32_t VM_API vmOleAutoDispatchValue(IDispatch* dispatch, VmContext* frame);
/* Sets the call's result; 0 when the server has no such property or refuses it. Methods: vmOleAutoInvoke. */
int VM_API vmOleAutoPropertyGet(VmOleObject* object, VmContext* session, const char* name);

#pragma pack(push, 1)
/* A run-time error about to be raised, as an error event sees it. */
typedef struct VmErrorInfo {
    const char* text;
    uint16_t number;
    uint16_t line;
    const char* objectName;
    const char* scriptName;
    const char* routineName;
} VmErrorInfo;
#pragma pack(pop)
VmErrorInfo* VM_API vmErrorInfoCreate(VmContext* frame, LONG error, const char* text);
short VM_API vmErrorEventNumber(VmContext* frame, uint16_t number);
void VM_API vmErrorInfoRaise(VmContext* frame, const VmErrorInfo* info);
void VM_API vmErrorInfoFree(VmContext* frame, VmErrorInfo* info);
/* A transaction object's settings are texts in its native slots 1 to 7 and 14. */
/* A transaction object's record, which the host makes with vmObjectSetConnection; 0 for any other object. */
VmTransactionRecord* VM_API vmObjectGetNativeTrans(VmContext* frame, VmObject* object, int slot);
void VM_API vmObjectSetConnection(VmContext* frame, VmObject* object, VmDbStatement* connection);
/* Binds a new window to a control in the place of its old one. */
void VM_API vmObjectCreateHwnd(VmContext* frame, VmObject* object, HWND window);
/* A blob argument {length; bytes}, copied. */
void VM_API vmFramePushBlob(VmContext* frame, const void* bytes, uint32_t length);

VM_END_DECLS

#endif
