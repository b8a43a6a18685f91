// The OLE container on its own: what it keeps of the bytes that it is given, and what it asks of a server.
#include <kfvm/ole.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/ole_server.h"

namespace {

using namespace std::literals;

// The two classes differ only in their last byte. Tests keep a server alive for the first; the
// second is used just to make an object whose server is gone.
constexpr CLSID kServer = {0x6f1d2a10, 0x3b5c, 0x4e21, {0x9a, 0x41, 0x10, 0x22, 0x33, 0x44, 0x55, 0x21}};
constexpr CLSID kAbsent = {0x6f1d2a10, 0x3b5c, 0x4e21, {0x9a, 0x41, 0x10, 0x22, 0x33, 0x44, 0x55, 0x22}};

// Owns one container object and records the notices sent about it. Its own address is handed over
// as the callback's data, so a Site must stay where it was built.
struct Site {
    explicit Site(const char* name = "cell") {
        const VmOleSite site{name, "Container", notify, this, nullptr};
        EXPECT_EQ(vmOleLinkQuery(&site, &object), VM_OLE_OK);
    }
    ~Site() { vmOleObjectFree(object); }

    // Every code is recorded in order of arrival, but only the question about in-place activation
    // gets an answer, taken from inPlace at that moment.
    static long VM_API notify(VmOleNotice* notice, void* data) {
        auto* self = static_cast<Site*>(data);
        self->notices.push_back(notice->code);
        if (notice->code == VM_OLE_ASK_IN_PLACE)
            notice->answer.number = self->inPlace ? 1 : 0;
        return 0;
    }

    // Copies by size, so nulls inside the data survive, and copies before the container's buffer
    // is freed.
    std::string data() const {
        VmOleData taken{};
        EXPECT_EQ(vmOleGetObjectData(object, &taken), VM_OLE_OK);
        std::string bytes{static_cast<const char*>(taken.bytes), taken.size};
        vmOleFreeObjectData(&taken);
        return bytes;
    }
    bool holdsData() const {
        // Starts at -1, so a call that leaves the number unset does not pass for an answer of 0 or
        // 1.
        int holds = -1;
        EXPECT_EQ(vmOleObjectCall(object, &holds), VM_OLE_OK);
        return holds == 1;
    }

    VmOleObject* object = nullptr;
    std::vector<int32_t> notices;
    bool inPlace = false;  // whether the object may be activated in place
};

TEST(OleContainer, HandsBackBytesThatNoServerReadsUnchanged) {
    OleTestServer server{kServer};
    // The temporary server is destroyed at the end of this statement, so its class has no server
    // when the bytes are connected below.
    const std::string orphan = OleTestServer{kAbsent}.storedObject("orphan");
    const std::string unchanged = server.storedObject("kept");
    // Three kinds of bytes: no object at all, an object without a server, and one whose server is
    // running. Only the last may reach the server, hence the single Load in the calls checked at
    // the end.
    for (const std::string& bytes : {"\0plain\xff"s, orphan, unchanged}) {
        Site site;
        ASSERT_EQ(vmOleObjectConnect(site.object, bytes.data(), bytes.size()), VM_OLE_OK);
        EXPECT_TRUE(site.holdsData());
        EXPECT_EQ(site.data(), bytes);
        ASSERT_EQ(vmOleObjectClose(site.object), VM_OLE_OK);
        EXPECT_FALSE(site.holdsData());
        EXPECT_EQ(site.data(), "");
    }
    EXPECT_EQ(server.calls, (std::vector<std::string>{"Load kept", "HostNames Container/cell"}))
        << "nothing is saved, activated or drawn merely to load";
}

TEST(OleContainer, KeepsDamagedObjectsWithoutOpeningThem) {
    OleTestServer server{kServer};
    const std::string object = server.storedObject("kept");
    // Makes sure that the cut to 1024 bytes below really loses something.
    ASSERT_GT(object.size(), 1024u);
    // Every chain that passes through the first FAT sector comes back to where it was.
    std::string looping = object;
    uint32_t fatSector = 0;
    // In a compound file's header, offset 76 holds the number of the first FAT sector.
    std::memcpy(&fatSector, looping.data() + 76, sizeof fatSector);
    // Sector n starts at (n + 1) * 512, as the header takes the first 512 bytes, and 128 entries
    // of 4 bytes fill one sector. Each entry names the next sector of its chain; here entry 5
    // becomes 5, so a reader that follows it without a limit never ends.
    for (uint32_t sector = 0; sector < 128; ++sector)
        std::memcpy(looping.data() + (fatSector + 1) * 512 + 4 * sector, &sector, sizeof sector);
    for (const std::string& bytes : {looping, object.substr(0, 1024)}) {
        Site site;
        ASSERT_EQ(vmOleObjectConnect(site.object, bytes.data(), bytes.size()), VM_OLE_OK);
        EXPECT_EQ(site.data(), bytes);
    }
    EXPECT_EQ(server.calls, std::vector<std::string>{}) << "no server was given a damaged object";

    Site linked;
    EXPECT_EQ(vmOleObjectLink(linked.object, "COM1"), VM_OLE_FAILED) << "a device is no file to link";
}

TEST(OleContainer, ObjectsOnlyTheServerCanDrawOrActivate) {
    Site site;
    const std::string plain = "not an object";
    vmOleObjectConnect(site.object, plain.data(), plain.size());
    // The activation itself is well formed, so the refusal comes from the bytes not being an
    // object.
    const VmOleActivation activation{VM_OLE_ACTIVATE_CELL, nullptr, {0, 0, 10, 10}};
    EXPECT_EQ(vmOleObjectCreate(site.object, &activation), VM_OLE_NO_OBJECT);
    const HDC dc = CreateCompatibleDC(nullptr);
    const VmOleDrawing drawing{dc, {0, 0, 10, 10}, nullptr};
    EXPECT_EQ(vmOleObjectDraw(site.object, &drawing), VM_OLE_NO_OBJECT);
    DeleteDC(dc);
    // Set to something other than null first, to show that the failing call clears it.
    void* data = &site;
    EXPECT_EQ(vmOleObjectUpdate(site.object, &data), VM_OLE_NO_OBJECT);
    EXPECT_EQ(data, nullptr);

    EXPECT_EQ(vmOleObjectConnect(nullptr, plain.data(), plain.size()), VM_OLE_BAD_ARGUMENT);
    EXPECT_EQ(vmOleObjectConnect(site.object, nullptr, 4), VM_OLE_BAD_ARGUMENT);
    EXPECT_EQ(vmOleObjectCreate(site.object, nullptr), VM_OLE_BAD_ARGUMENT);
    EXPECT_EQ(vmOleObjectBind(site.object, "{not a class}"), VM_OLE_BAD_ARGUMENT);
    EXPECT_EQ(vmOleLinkQuery(nullptr, &site.object), VM_OLE_BAD_ARGUMENT);
}

TEST(OleContainer, ANewObjectIsSavedAndASavedOneTellsItsOwner) {
    OleTestServer server{kServer};
    Site site{"new"};
    ASSERT_EQ(vmOleObjectBind(site.object, server.classText().c_str()), VM_OLE_OK);
    // Reading the data of a new object makes the server save it, which is the first of the two
    // saves counted in this test.
    EXPECT_EQ(OleTestServer::textOf(site.data()), "");
    EXPECT_EQ(server.callsOf("Save").size(), 1u) << "a new object has no bytes until it is saved";
    const VmOleActivation activation{VM_OLE_ACTIVATE_CELL, nullptr, {0, 0, 10, 10}};
    ASSERT_EQ(vmOleObjectCreate(site.object, &activation), VM_OLE_OK);
    ASSERT_TRUE(server.editAndSave("typed"));
    EXPECT_EQ(site.notices.back(), VM_OLE_SERVER_SAVED);
    EXPECT_EQ(OleTestServer::textOf(site.data()), "typed");
    const std::string saved = site.data();
    // Both reads since the edit are covered by this count: one save for the new object and one for
    // "typed".
    EXPECT_EQ(server.callsOf("Save").size(), 2u) << "what has not changed since is not saved again";
    EXPECT_EQ(site.data(), saved);
}

TEST(OleContainer, TellsWhetherTheObjectIsActiveInPlace) {
    OleTestServer server{kServer};
    Site site;
    // Starts at -1 so that the 0 expected after the failing call must have been written by it.
    int active = -1;
    EXPECT_EQ(vmOleControlNotify(site.object, &active), VM_OLE_NO_OBJECT);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(vmOleControlNotify(site.object, nullptr), VM_OLE_BAD_ARGUMENT);
    EXPECT_EQ(vmOleControlNotify(nullptr, &active), VM_OLE_BAD_ARGUMENT);

    ASSERT_EQ(vmOleObjectBind(site.object, server.classText().c_str()), VM_OLE_OK);
    const VmOleActivation activation{VM_OLE_ACTIVATE_OBJECT, nullptr, {0, 0, 10, 10}};
    ASSERT_EQ(vmOleObjectCreate(site.object, &activation), VM_OLE_OK);
    EXPECT_EQ(vmOleControlNotify(site.object, &active), VM_OLE_NO_OBJECT) << "shown in a window of its own";

    // The same object is activated again, and this time the site's answer allows it in place.
    site.inPlace = true;
    ASSERT_EQ(vmOleObjectCreate(site.object, &activation), VM_OLE_OK);
    EXPECT_EQ(vmOleControlNotify(site.object, &active), VM_OLE_OK);
    EXPECT_EQ(active, 1);
    // Looks for the codes anywhere among the notices, as their order is not part of the check.
    for (const int32_t code : {VM_OLE_ACTIVATED, VM_OLE_ASK_ACCELERATORS})
        EXPECT_NE(std::find(site.notices.begin(), site.notices.end(), code), site.notices.end()) << code;
    ASSERT_EQ(vmOleDeactivate(site.object), VM_OLE_OK);
    EXPECT_EQ(vmOleControlNotify(site.object, &active), VM_OLE_NO_OBJECT);
    EXPECT_EQ(site.notices.back(), VM_OLE_DEACTIVATED);
}

}  // namespace
