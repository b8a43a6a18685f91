// A C++ program against the installed DLLs, which needs the C++ run-time: the package's toolchain file links it in.
// It takes the write-back of the package too, a C source whose functions it links.
#include <recordview/recordview.h>

#include "write_back.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

struct Definition {
    std::string text;
    bool compiles;
};

// The compiler's message for a definition that does not compile, empty for one that does.
std::string compileError(const std::string& text) {
    char error[RV_COMPILE_ERROR_SIZE] = "";
    const RvHandle definition = rvCompile(text.c_str(), error, nullptr, 0);
    if (!definition)
        return error[0] ? error : "(no message)";
    rvFree(definition);
    return {};
}

}  // namespace

int main() {
    const std::vector<Definition> definitions{
        {R"(release 6; table(column=(type=long name=id dbname="t.id") retrieve="select id from t"))", true},
        {R"(release 6; table(column=(type=long name=id dbname="t.id") retrieve="select id from t")", false},
    };
    // A call into the C source that RecordView::write_back compiles in, by its C name: no write-back runs, so the
    // error is left to the program.
    bool passed = writeBackNoteError(nullptr) == 0;
    for (const Definition& definition : definitions) {
        const std::string error = compileError(definition.text);
        std::cout << (error.empty() ? "compiled" : "did not compile: " + error) << '\n';
        passed = passed && error.empty() == definition.compiles;
    }
    std::cout << (passed ? "consumer_cpp: all checks passed" : "consumer_cpp: FAILED") << '\n';
    return passed ? 0 : 1;
}
