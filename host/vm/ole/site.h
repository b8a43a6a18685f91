// The container side of one embedded object: what the server talks to, and the object as the site holds it.
#pragma once

#include <kfvm/ole.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/com.h"

namespace vm {

class OleSite;

// Bytes in a compound file kept in memory.
struct MemoryStorage {
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
};

bool isCompoundFile(std::string_view bytes);
// A new, empty one; or one opened on a copy of the bytes. Empty on failure.
MemoryStorage newMemoryStorage();
MemoryStorage openMemoryStorage(std::string_view bytes);
// The whole compound file as it stands.
std::optional<std::string> bytesOf(const MemoryStorage& storage);

}  // namespace vm

struct VmOleObject {
    explicit VmOleObject(const VmOleSite& site);
    ~VmOleObject();

    // Tells the owner; its answer is the callback's result.
    long notify(int code, VmOleNotice& notice) const;
    long notify(int code) const {
        VmOleNotice notice{};
        return notify(code, notice);
    }

    // How a server object that the site takes comes by its data.
    enum class Start { Load, InitNew, Ready };
    // Takes a server object that lives in the storage. False leaves the site without it.
    bool attach(ComPtr<IOleObject> server, vm::MemoryStorage storage, Start start);
    void unload();
    // The server object's data, written afresh.
    std::optional<std::string> save() const;
    bool hasChanged() const;

    std::string objectName, containerName;
    VmOleNotify notifier = nullptr;
    void* notifierData = nullptr;
    int flag = 0, contentsAllowed = 2, displayType = 1, linkUpdate = 0;

    // What the site holds: the bytes as they came, and the server object when one could be loaded from them.
    std::string bytes;
    ComPtr<IOleObject> server;
    vm::MemoryStorage storage;
    bool changed = false;  // since the bytes were taken

    HWND window = nullptr;
    RECT rect{};
    ComPtr<IOleInPlaceObject> inPlace;
    ComPtr<IOleInPlaceFrame> frame;  // the one that the object was given while it is active in place

private:
    ComPtr<vm::OleSite> site_;
    DWORD adviseConnection_ = 0;
};
