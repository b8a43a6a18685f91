#include <gtest/gtest.h>

#include "all_exports.h"
#include "common/handles.h"
#include "model/instance.h"
#include "support/view.h"
#include "window/frame/three_rows.h"

namespace {

// Stands for any buffer, text or record that an export takes.
alignas(8) char scratch[4096];

struct Strangers {
    HWND window;
    RvHandle handle;
};

template <class T>
T argumentFrom(const Strangers& strangers) {
    if constexpr (std::is_same_v<T, HWND>)
        return strangers.window;
    else if constexpr (std::is_same_v<T, RvHandle>)
        return strangers.handle;
    else if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(scratch);
    else if constexpr (std::is_arithmetic_v<T>)
        return 1;
    else
        return {};
}

// Window and dialog procedures take any window by design.
template <class Result>
void expectRefusal(const char*, Result(RV_API*)(HWND, UINT, WPARAM, LPARAM), const Strangers&) {}
// So do callbacks of window enumerations, which go on whatever the window.
inline void expectRefusal(const char*, BOOL(RV_API*)(HWND, LPARAM), const Strangers&) {}

template <class Result, class... Arguments>
void expectRefusal(const char* name, Result(RV_API* function)(Arguments...), const Strangers& strangers) {
    using First = std::tuple_element_t<0, std::tuple<Arguments..., void>>;
    if constexpr (std::is_same_v<First, HWND> || (std::is_same_v<Arguments, RvHandle> || ...)) {
        std::ranges::fill(scratch, '\0');
        if constexpr (std::is_void_v<Result>)
            function(argumentFrom<Arguments>(strangers)...);
        else if constexpr (std::is_signed_v<Result>)
            EXPECT_LE(function(argumentFrom<Arguments>(strangers)...), 0) << name;
        else
            EXPECT_FALSE(function(argumentFrom<Arguments>(strangers)...)) << name;
    }
}

void expectAllRefuse(const Strangers& strangers) {
#define EXPECT_REFUSAL(function) expectRefusal(#function, function, strangers);
    RV_FOR_EACH_EXPORT(EXPECT_REFUSAL)
#undef EXPECT_REFUSAL
}

TEST(EveryExport, RefusesNull) {
    expectAllRefuse({nullptr, nullptr});
}

TEST(EveryExport, RefusesWhatHasEndedEvenWhenANewerInstanceExists) {
    const Strangers stale = [] {
        const View old{kThreeRows};
        return Strangers{old, rvGetProgram(old)};
    }();
    const View newer{kThreeRows};
    expectAllRefuse(stale);
    EXPECT_EQ(newer.rowCount(), 3);
}

TEST(EveryExport, RefusesImitations) {
    const View real{kThreeRows};
    const UniqueWindow foreign{CreateWindowA("button", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)};
    SetWindowLongA(foreign.get(), 0, GetWindowLongA(real, 0));
    RvHandleRecord tagged{RV_HANDLE_TAG};
    expectAllRefuse({foreign.get(), &tagged});
    EXPECT_EQ(real.rowCount(), 3);
}

TEST(TextGetter, PadsAShortTextAndDoesNotTerminateOneThatFillsTheBuffer) {
    const View view{R"(release 6; table(column=(type=long name=n dbname="n") retrieve="select n from t"))"};
    const auto get = [&](short size) {
        std::string buffer(6, '#');
        EXPECT_EQ(rvGetDBuserid(view, buffer.data(), size), RV_OK);
        return buffer;
    };
    using namespace std::string_literals;
    EXPECT_EQ(get(5), "\0#####"s);
    EXPECT_EQ(rvSetDBuserid(view, "ann"), RV_OK);
    EXPECT_EQ(rvGetDBuseridLength(view), 3);
    EXPECT_EQ(rvGetDBlogidLength(view), 0);
    EXPECT_EQ(get(5), "ann\0\0#"s);
    EXPECT_EQ(get(3), "ann###");

    EXPECT_EQ(rvSetDBuserid(view, nullptr), RV_BAD_ARGUMENT);
    EXPECT_EQ(rvGetDBuserid(view, scratch, 0), RV_BAD_ARGUMENT);
    rvSetDBparm(view, std::string(40'000, 'x').c_str());
    EXPECT_EQ(rvGetDBparmLength(view), SHRT_MAX);
}

TEST(ConnectionSettings, DoNotExistWithoutADatabaseSource) {
    const View view{kThreeRows};
    char buffer[] = "kept";
    EXPECT_EQ(rvGetDBdatabase(view, buffer, sizeof buffer), RV_BAD_ARGUMENT);
    EXPECT_STREQ(buffer, "kept");
    EXPECT_EQ(rvSetDBdatabase(view, "x"), RV_BAD_ARGUMENT);
}

}  // namespace
