/* The OLE container: one site for each embedded object, which a caller keeps and drives by handle. An object's bytes
   are a compound file; bytes that are not one, or whose server is not installed, are kept and handed back unchanged.
   Every call that answers int answers 0 on success and a negative code otherwise. */
#ifndef KFVM_OLE_H
#define KFVM_OLE_H

#include "base.h"
#include "context.h"

VM_BEGIN_DECLS

typedef struct VmOleObject VmOleObject;

enum {
    VM_OLE_OK = 0,
    VM_OLE_FAILED = -1,
    VM_OLE_NO_OBJECT = -2, /* nothing is loaded that could do it */
    VM_OLE_BAD_ARGUMENT = -3,
    VM_OLE_DEFERRED = (int)0xEFCB0000 /* vmOleDeactivate: the object keeps its activation for now */
};

/* What the site tells its owner, and what it asks. The owner answers by filling `answer`; the callback's result is
   the answer for the codes that want a yes or no (0 yes, 1 no). */
enum {
    VM_OLE_DATA_CHANGED = 0,
    VM_OLE_VIEW_CHANGED = 2,
    VM_OLE_RENAMED = 3,
    VM_OLE_SAVED_VIEW = 4,
    VM_OLE_SHOWN = 6,
    VM_OLE_WINDOW_SHOWN = 7,
    VM_OLE_CLOSED = 8,
    VM_OLE_WINDOW_HIDDEN = 9,
    VM_OLE_SERVER_SAVED = 10, /* the server has saved its data: take it with vmOleGetObjectData */
    VM_OLE_ACTIVATED = 18,
    VM_OLE_DEACTIVATED = 19,
    VM_OLE_ASK_FRAME = 49,         /* answer.window: the window that holds the frame */
    VM_OLE_ASK_WINDOW = 50,        /* answer.window: where the object is shown, unless an activation named a window */
    VM_OLE_ASK_FRAME_WINDOW = 51,  /* answer.window */
    VM_OLE_ASK_POSITION = 52,      /* answer.rect: the object's rectangle in the window */
    VM_OLE_ASK_CLIP = 53,          /* answer.rect */
    VM_OLE_ASK_FRAME_AREA = 54,    /* answer.rect: what a server's new position is clipped to */
    VM_OLE_ASK_TOP_LEVEL = 55,     /* answer.number: 1 when the frame is a top-level window */
    VM_OLE_ASK_BORDER = 57,        /* answer.rect: where the frame may place tools */
    VM_OLE_ASK_BORDER_AREA = 58,   /* answer.rect: the frame's client rectangle, as for 57 */
    VM_OLE_FRAME_TOOLS_FIRST = 60, /* 60 to 63: the frame keeps no menus or tools of a server; answered 1 */
    VM_OLE_FRAME_TOOLS_LAST = 63,
    VM_OLE_ASK_BORDER_SPACE = 71, /* answer.rect holds the widths asked for; the result says whether they fit */
    VM_OLE_ASK_ACCELERATORS = 73, /* answer.accelerators: the frame's keys, whose commands come back as code 74 */
    VM_OLE_ACCELERATOR = 74,      /* value: the command of one of the frame's keys, pressed in the server */
    VM_OLE_ASK_DEACTIVATION = 81, /* the object wants to be deactivated */
    VM_OLE_ASK_OUT_OF_PLACE = 82, /* answer.number: 0 when the object is shown in its place, else 1; 84 asks the same */
    VM_OLE_ASK_OUT_OF_PLACE_TOO = 84,
    VM_OLE_ASK_IN_PLACE = 87 /* answer.number: 1 when the object may be activated in place */
};

typedef struct VmOleNotice {
    int32_t code;
    int32_t value;
    union {
        HWND window;
        RECT rect;
        int32_t number;
        HACCEL accelerators;
    } answer;
} VmOleNotice;

typedef long(VM_API* VmOleNotify)(VmOleNotice* notice, void* data);

typedef struct VmOleSite {
    const char* objectName;    /* the name that the server shows for the object; may be null */
    const char* containerName; /* may be null */
    VmOleNotify notify;        /* may be null */
    void* data;                /* handed to notify */
    void* owner;               /* the caller's own context; kept, never used */
} VmOleSite;

/* What an activation asks for. */
enum { VM_OLE_ACTIVATE_CELL = 0, VM_OLE_ACTIVATE_OBJECT = 7 };

typedef struct VmOleActivation {
    int32_t kind;
    HWND window; /* the window that shows the object, and that holds it while it is active in place */
    RECT rect;   /* its rectangle, in the window's client coordinates */
} VmOleActivation;

typedef struct VmOleDrawing {
    HDC dc;
    RECT rect;
    HWND window;
} VmOleDrawing;

/* Bytes that the container hands out; vmOleFreeObjectData releases them. */
typedef struct VmOleData {
    const void* bytes;
    uint32_t size;
} VmOleData;

/* Each vmOleInitialize is balanced by a vmOleUninitialize. */
int VM_API vmOleInitialize(void);
void VM_API vmOleUninitialize(void);

/* An empty site, which holds no object yet. */
int VM_API vmOleLinkQuery(const VmOleSite* site, VmOleObject** object);
void VM_API vmOleObjectFree(VmOleObject* object);

/* Settings that the server is told about: display aspect (1 content, 4 icon), what may be embedded (1 links only, 2
   embeddings too, 3 both), and whether links are brought up to date on their own (0 no, 1 yes). */
int VM_API vmOleObjectSetFlag(VmOleObject* object, int flag);
int VM_API vmOleObjectOptionA(VmOleObject* object, int contentsAllowed);
int VM_API vmOleObjectOptionB(VmOleObject* object, int displayType);
int VM_API vmOleObjectOptionC(VmOleObject* object, int linkUpdate);

/* A new object: from the contents of a file, or of a class given by its program id or as "{clsid}". */
int VM_API vmOleObjectLink(VmOleObject* object, const char* file);
int VM_API vmOleObjectBind(VmOleObject* object, const char* className);
/* Replaces what the site holds by an object loaded from bytes. The server is not run. */
int VM_API vmOleObjectConnect(VmOleObject* object, const void* bytes, uint32_t size);
/* Forgets the object but keeps the site. */
int VM_API vmOleObjectClose(VmOleObject* object);

/* Whether the site holds an object or bytes. */
int VM_API vmOleObjectCall(VmOleObject* object, int* holdsData);
/* The object's bytes: as they were loaded, unless the object has changed since. */
int VM_API vmOleGetObjectData(VmOleObject* object, VmOleData* data);
void VM_API vmOleFreeObjectData(VmOleData* data);
/* Has the object write its data, so that the next vmOleGetObjectData takes it. */
int VM_API vmOleObjectSave(VmOleObject* object, int reserved);

int VM_API vmOleObjectCreate(VmOleObject* object, const VmOleActivation* activation);
int VM_API vmOleObjectDraw(VmOleObject* object, const VmOleDrawing* drawing);
int VM_API vmOleObjectCommand(VmOleObject* object, const char* clientName);
/* The object's IDataObject, with a reference for the caller; null without an object. */
int VM_API vmOleObjectUpdate(VmOleObject* object, void** dataObject);

/* Calls a method of the object for a script, with the call's next `count` arguments. Sets the call's result and
   answers non-zero; 0 when the object has no such method or refuses it. */
int VM_API vmOleAutoInvoke(VmOleObject* object, VmContext* session, const char* method, int count);

/* Ends an in-place activation; VM_OLE_DEFERRED when the object refuses for now. */
int VM_API vmOleDeactivate(VmOleObject* object);
/* VM_OLE_OK when the object is active in place, which *inPlace then tells with 1; VM_OLE_NO_OBJECT otherwise. */
int VM_API vmOleControlNotify(VmOleObject* object, int* inPlace);
/* 1 when the point, in the client coordinates of the window that shows the object, falls inside it. */
int VM_API vmOleHitTest(VmOleObject* object, POINT point);
/* Tells an object that is active in place that its frame's client area is now the rectangle. */
int VM_API vmOleInPlaceResize(VmOleObject* object, const RECT* rect);
/* Tells an object that is active in place that the frame window gained or lost the activation. */
int VM_API vmOleInPlaceActivate(VmOleObject* object, int active);

VM_END_DECLS

#endif
