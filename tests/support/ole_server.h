// A small in-process OLE server of our own, registered for this process while it lives, that records what its
// container asks of it. Its objects keep one text, in the stream "CONTENTS" of their storage.
#pragma once

#include <ole2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/scope.h"

class OleServerObject;

class OleTestServer : NonCopyable {
public:
    // The user type is what the container sees as the server's name; the user class what it sees as its class.
    explicit OleTestServer(const CLSID& id, std::string userType = "Test Server", const CLSID& userClass = CLSID_NULL);
    ~OleTestServer();

    const CLSID& id() const { return id_; }
    // "{...}", as a definition names the class.
    std::string classText() const;

    // In order, from every object of the class: "Load <text>", "Save <text>", "InitNew", "DoVerb <verb>",
    // "HostNames <container>/<object>", "InPlace (<position>) framed",
    // "Placed (<position on the screen>)", "Keys <count of the frame's keys>",
    // "Tools (<widths>) fit|refused", "FrameActive 0|1", "ResizeBorder (<rect>) framed", "InPlaceDeactivate",
    // "Draw <text>", "Update", "SetData text|rtf|<format>: <block>", and the automation
    // calls as written: "Cells(1,2) = 'text'", "Cells(3,2).Value = 99", "ActiveSheet".
    std::vector<std::string> calls;
    // What the objects of the class refuse.
    bool refusesData = false;
    bool refusesDeactivation = false;
    // Tool space that the objects ask of the frame when they are activated in place.
    std::optional<BORDERWIDTHS> toolSpace;

    // The calls that begin with the prefix.
    std::vector<std::string> callsOf(std::string_view prefix) const;

    // The object that was activated last. It changes its text and tells its container that it saved it.
    bool editAndSave(const std::string& text);
    // The object that was activated last hands a key of the frame's to the frame, which takes its command.
    bool pressKey(WORD command);

    // The bytes of a stored object of the class that holds the text.
    std::string storedObject(std::string_view text) const;
    // What the stored object holds; empty when the bytes are not one.
    static std::string textOf(std::string_view bytes);

private:
    friend class OleServerObject;

    CLSID id_;
    std::string userType_;
    CLSID userClass_;
    DWORD registration_ = 0;
    OleServerObject* lastActivated_ = nullptr;
    std::vector<OleServerObject*> objects_;
};
