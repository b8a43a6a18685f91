// A definition at run time: its window, its handle and its life.
#pragma once

#include <windows.h>

#include <recordview/handle.h>
#include <recordview/styles.h>

#include <memory>
#include <string>
#include <vector>

#include "model/definition.h"

// Thrown when foreign code (an event handler, a message box, a message pump, the database) has ended the instance.
// It unwinds to the guard through which the call came in.
struct RvInstanceGone {};

struct RvMetrics {
    int charWidth = 16, charHeight = 10;
    int screenDpiX = 96, screenDpiY = 96;
    int outputDpiX = 96, outputDpiY = 96;  // The printer's while printing.
};

// The screen's resolution and default font, with the output device set to the screen.
RvMetrics rvScreenMetrics();

// Ends when its window is destroyed or rvFree is called; its memory goes when the last running call has left.
struct RvInstance : RvDefinition, RvLayerStates, std::enable_shared_from_this<RvInstance> {
    // Until publish(), the result is its only owner, so a failed compile or load just lets go of it.
    static std::shared_ptr<RvInstance> create(void* ownerContext = nullptr);
    // Null for a null, stale or foreign handle or window.
    static RvInstance* fromHandle(RvHandle handle);
    static RvInstance* fromWindow(HWND window);

    RvInstance();
    ~RvInstance();

    // Gives the instance its handle, and keeps it alive until end().
    RvHandle publish();
    RvHandle handle() const { return handle_; }
    // Makes the window lead to this instance.
    void bindWindow(HWND newWindow);
    // From here on neither handle nor window leads here. The caller must hold a pin.
    void end();

    bool isAlive() const { return !ended_; }
    // To be called after foreign code has run.
    void checkAlive() const {
        if (ended_)
            throw RvInstanceGone{};
    }

    // Takes the object out of the definition. Calls that are running keep a valid, if idle, reference.
    void destroyObject(RvObject& object);
    // Keeps something that has left the model in memory until the outermost running call has returned.
    void retire(std::shared_ptr<const void> remains);

    bool hasStyle(DWORD bits) const { return (style & bits) != 0; }
    bool isNested() const { return modeFlags.has(RvMode::Nested); }
    bool isQuiet() const { return modeFlags.has(RvMode::Quiet); }
    bool isPaged() const { return stateFlags.has(RvState::Paged); }
    bool isPrinting() const { return stateFlags.has(RvState::Printing); }
    bool inQueryMode() const { return stateFlags.has(RvState::QueryMode); }

    HWND window = nullptr;
    DWORD style = 0;  // The style that the window was created with, and the RVS_ bits.
    void* ownerContext = nullptr;
    void* hostObject = nullptr;  // The control's object, on which its script events are fired; not ours to free.
    RvMetrics metrics;
    RvDateTime printTime;                // Set by a print job as it starts: what TODAY and NOW give on all its pages.
    std::string objectName;              // The name that it was loaded under.
    std::vector<std::string> libraries;  // Where drop-down and nested definitions are looked for.

private:
    friend class RvPin;

    RvHandle handle_ = nullptr;
    std::shared_ptr<RvInstance> self_;  // Held from publish() to end().
    std::vector<std::shared_ptr<const void>> retired_;
    int runningCalls_ = 0;
    bool ended_ = false;
};

// Keeps an instance's memory, and whatever it retires, for the length of a call.
class [[nodiscard]] RvPin : NonCopyable {
public:
    explicit RvPin(RvInstance& view);
    ~RvPin();

private:
    std::shared_ptr<RvInstance> view_;
};
