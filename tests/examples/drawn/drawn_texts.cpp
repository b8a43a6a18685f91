// drawn_texts PICTURE.wmf [TEXT...]: reads a metafile that the viewer saved and checks what it draws. Every text
// given must be drawn, and no two texts may cover each other unless RV_TEXTS_MAY_OVERLAP is set, nor stand so close
// on a line that they read as one unless RV_TEXTS_MAY_TOUCH is. Prints each text drawn with its place, and the faults.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Drawn {
    std::string text;
    RECT bounds;
};

struct Recording {
    std::vector<Drawn> drawn;
    std::map<DWORD, LONG> fontHeights;  // By the index of the font in the handle table.
    LONG height = 0;                    // Of the font selected.
    UINT alignment = TA_TOP;
};

int CALLBACK collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto& recording = *reinterpret_cast<Recording*>(data);
    const auto* base = reinterpret_cast<const char*>(record);
    if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
        const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
        recording.fontHeights[font->ihFont] = std::labs(font->elfw.elfLogFont.lfHeight);
        return 1;
    }
    if (record->iType == EMR_SETTEXTALIGN) {
        recording.alignment = reinterpret_cast<const EMRSETTEXTALIGN*>(record)->iMode;
        return 1;
    }
    if (record->iType == EMR_SELECTOBJECT) {
        const auto found = recording.fontHeights.find(reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject);
        if (found != recording.fontHeights.end())
            recording.height = found->second;
        return 1;
    }
    std::string text;
    RECTL at{};
    POINTL reference{};
    if (record->iType == EMR_EXTTEXTOUTW) {
        const auto* out = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        const auto* first = reinterpret_cast<const wchar_t*>(base + out->emrtext.offString);
        for (DWORD i = 0; i < out->emrtext.nChars; ++i)
            text += first[i] < 128 ? static_cast<char>(first[i]) : '?';
        at = out->rclBounds;
        reference = out->emrtext.ptlReference;
    } else if (record->iType == EMR_EXTTEXTOUTA) {
        const auto* out = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        text.assign(base + out->emrtext.offString, out->emrtext.nChars);
        at = out->rclBounds;
        reference = out->emrtext.ptlReference;
    } else {
        return 1;
    }
    // Blanks take room that a neighbour may share. A played picture bounds a text too low, and one that stands on its
    // baseline or its bottom far off; its font says how high it is, or else it is taken as high as the smallest text
    // that can be read, and it is placed from where it was drawn.
    constexpr LONG kLeastHeight = 10;
    const LONG height = recording.height > 0 ? recording.height : kLeastHeight;
    LONG top = at.top;
    if ((recording.alignment & TA_BASELINE) == TA_BASELINE)
        top = reference.y - height * 4 / 5;
    else if (recording.alignment & TA_BOTTOM)
        top = reference.y - height;
    if (text.find_first_not_of(' ') != std::string::npos)
        recording.drawn.push_back({text, {at.left, top, at.right, top + height}});
    return 1;
}

}  // namespace

int main(int count, char** arguments) {
    if (count < 2) {
        std::fprintf(stderr, "usage: drawn_texts PICTURE.wmf [TEXT...]\n");
        return 2;
    }
    const HMETAFILE picture = GetMetaFileA(arguments[1]);
    if (!picture) {
        std::fprintf(stderr, "%s is no metafile\n", arguments[1]);
        return 1;
    }
    // Played into an enhanced metafile, each text is recorded with the rectangle that it covers.
    const HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    PlayMetaFile(recorder, picture);
    const HENHMETAFILE played = CloseEnhMetaFile(recorder);
    Recording recording;
    EnumEnhMetaFile(nullptr, played, collect, &recording, nullptr);
    const std::vector<Drawn>& drawn = recording.drawn;
    DeleteEnhMetaFile(played);
    DeleteMetaFile(picture);

    int faults = 0;
    // The texts of a graph may touch where its axes meet.
    const bool apart = std::getenv("RV_TEXTS_MAY_OVERLAP") == nullptr;
    const bool spaced = std::getenv("RV_TEXTS_MAY_TOUCH") == nullptr;
    for (const Drawn& each : drawn) {
        std::printf("(%ld, %ld, %ld, %ld) %s\n", each.bounds.left, each.bounds.top, each.bounds.right,
                    each.bounds.bottom, each.text.c_str());
    }
    for (int expected = 2; expected < count; ++expected) {
        bool found = false;
        for (const Drawn& each : drawn)
            found = found || each.text == arguments[expected];
        if (!found) {
            std::printf("not drawn: %s\n", arguments[expected]);
            ++faults;
        }
    }
    // Less than about two blanks between two texts on a line, and a reader takes them for one.
    constexpr LONG kLeastGap = 5;
    for (size_t one = 0; apart && one < drawn.size(); ++one) {
        RECT reach = drawn[one].bounds;
        InflateRect(&reach, spaced ? kLeastGap : 0, 0);
        for (size_t other = one + 1; other < drawn.size(); ++other) {
            RECT common;
            if (IntersectRect(&common, &drawn[one].bounds, &drawn[other].bounds)) {
                std::printf("overlap: \"%s\" and \"%s\"\n", drawn[one].text.c_str(), drawn[other].text.c_str());
                ++faults;
            } else if (IntersectRect(&common, &reach, &drawn[other].bounds)) {
                std::printf("run together: \"%s\" and \"%s\"\n", drawn[one].text.c_str(), drawn[other].text.c_str());
                ++faults;
            }
        }
    }
    if (drawn.empty()) {
        std::printf("no text is drawn\n");
        ++faults;
    }
    return faults == 0 ? 0 : 1;
}
