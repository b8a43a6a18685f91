// Turns the text of a definition into an instance.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct RvInstance;

struct RvCompiled {
    std::shared_ptr<RvInstance> view;  // Not yet published; null when the text does not compile.
    std::string error;                 // Empty for an empty text, and when a release-1 conversion has reported it.
};

// Shows no message of its own.
RvCompiled rvCompileQuietly(std::string_view text, void* ownerContext = nullptr);

// Shows the error in a message box, unless the owner context forbids a user interface.
std::shared_ptr<RvInstance> rvCompileSyntax(std::string_view text, void* ownerContext = nullptr);
