// A C++ program against the installed DLLs, which needs the C++ run-time: the package's toolchain file links it in.
#include <recordview/syntax.h>
#include <recordview/window.h>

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
    bool passed = true;
    for (const Definition& definition : definitions) {
        const std::string error = compileError(definition.text);
        std::cout << (error.empty() ? "compiled" : "did not compile: " + error) << '\n';
        passed = passed && error.empty() == definition.compiles;
    }
    std::cout << (passed ? "consumer_cpp: all checks passed" : "consumer_cpp: FAILED") << '\n';
    return passed ? 0 : 1;
}
