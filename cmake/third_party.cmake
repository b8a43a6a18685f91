# {fmt} and GoogleTest, cross-built from the sources that their Debian packages install.

# Only {fmt}'s own folder is exposed: the rest of the machine's headers are not for Windows.
find_path(RV_FMT_HEADERS format.h PATHS /usr/include/fmt NO_DEFAULT_PATH REQUIRED)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/third_party)
file(CREATE_LINK ${RV_FMT_HEADERS} ${PROJECT_BINARY_DIR}/third_party/fmt SYMBOLIC)
add_library(fmt STATIC cmake/fmt_library.cpp)
target_include_directories(fmt SYSTEM PUBLIC ${PROJECT_BINARY_DIR}/third_party)

if(RV_CHECKED)
    find_path(RV_GOOGLETEST googletest/src/gtest-all.cc PATHS /usr/src/googletest NO_DEFAULT_PATH REQUIRED)
    add_library(gtest STATIC
        ${RV_GOOGLETEST}/googletest/src/gtest-all.cc ${RV_GOOGLETEST}/googlemock/src/gmock-all.cc)
    target_include_directories(gtest
        SYSTEM PUBLIC ${RV_GOOGLETEST}/googletest/include ${RV_GOOGLETEST}/googlemock/include
        PRIVATE ${RV_GOOGLETEST}/googletest ${RV_GOOGLETEST}/googlemock)
endif()
