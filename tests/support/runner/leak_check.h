// Finds tests that leave heap blocks, GDI objects or windows behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Tables and caches that are filled on first use look like leaks. So a test that leaves something is only a suspect;
// it fails when it leaves more on being run again.
class LeakCheck : public testing::EmptyTestEventListener {
public:
    // The suspects, as a test filter. From now on a leak is a failure.
    std::string confirmSuspects();

private:
    struct Usage {
        int blocks;
        int gdiObjects;
        int windows;
    };

    static Usage measure();
    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestEnd(const testing::TestInfo& test) override;

    Usage before_{};
    uint32_t firstSerial_ = 0;
    std::string suspects_;
    bool confirming_ = false;
};

// For a test in which a system component keeps GDI objects or windows that are not ours to release.
void allowSystemLeaks();
