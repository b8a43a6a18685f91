// Describe for the property interface, which also needs to know what a request has named.
#pragma once

#include <string>
#include <string_view>

struct RvInstance;
struct RvObject;

struct RvDescription {
    std::string text;
    bool failed = false;
    // What the last path named, even when it has no such attribute.
    RvObject* object = nullptr;
    int column = 0;
};

// A request that fails on a crosstab's definition is tried again on the crosstab itself.
RvDescription rvDescribeWithCode(RvInstance& view, std::string_view request);
