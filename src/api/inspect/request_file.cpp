// The request-file hook: a driver outside the process writes a request into the profile file "lwqarvi.ini", sends
// RVM_QAHOOK with a command, and reads the answer from the file that the request names under "Output". Command 1 runs
// a Describe request, 2 reads one item of the primary buffer, 3 saves the rows; any other command answers nothing.
// Writing whatever file the request names is the hook's job: it serves a test driver on the same machine.
#include <recordview/items.h>
#include <recordview/results.h>
#include <recordview/syntax.h>

#include <array>
#include <optional>
#include <string>

#include "common/files.h"
#include "model/instance.h"
#include "services/inspection.h"
#include "services/persist.h"

namespace {

constexpr const char* kRequestFile = "lwqarvi.ini";
constexpr int kDescribe = 1, kItem = 2, kSave = 3;
constexpr DWORD kTextSize = 512;  // What the profile functions and the item getter are given, with the terminator.

std::string profileText(const char* section, const char* key) {
    std::array<char, kTextSize> text{};
    GetPrivateProfileStringA(section, key, "", text.data(), kTextSize, kRequestFile);
    return text.data();
}

int profileNumber(const char* section, const char* key) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, 0, kRequestFile));
}

struct Answer {
    int result = RV_OK;
    std::string text;
};

Answer describe(RvInstance& view) {
    const std::string request = profileText("Describe", "Command");
    if (request.empty())
        return {RV_BAD_ARGUMENT, {}};
    char* described = rvDescribe(view.window, request.c_str());
    Answer answer{RV_OK, described ? described : ""};
    if (described)
        rvStgFree(view.window, described);
    return answer;
}

Answer item(RvInstance& view) {
    const int row = profileNumber("Item", "Row");
    const int column = profileNumber("Item", "Column");
    if (row == 0 || column == 0)
        return {RV_BAD_ARGUMENT, {}};
    // The getter leaves a text that fills its buffer unterminated; the spare byte ends it.
    std::array<char, kTextSize + 1> text{};
    const short status = rvGetItemString(view.window, row, static_cast<short>(column), text.data(),
                                         static_cast<short>(kTextSize), 0, FALSE);
    return {status, text.data()};
}

Answer save(RvInstance& view) {
    const std::string file = profileText("Save", "Filename");
    if (file.empty())
        return {RV_ERROR, {}};
    int format = profileNumber("Save", "Type") + 1;
    if (profileNumber("Save", "Headings") != 0)
        format = -format;
    const long status = rvSaveAsDispatch(view, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(file.c_str()));
    return {static_cast<int>(status), {}};
}

}  // namespace

int rvQaHook(RvInstance& view, int command) {
    // The profile functions cache what they read; a driver rewrites the file between requests.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kRequestFile);
    Answer answer;
    switch (command) {
    case kDescribe: answer = describe(view); break;
    case kItem: answer = item(view); break;
    case kSave: answer = save(view); break;
    default: break;
    }
    if (answer.result < 0)
        return answer.result;
    const std::string output = profileText("Output", "Filename");
    if (output.empty())
        return RV_ERROR;
    return writeWholeFile(output, answer.text) ? RV_OK : RV_ERROR;
}
