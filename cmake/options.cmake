# Compiler and linker options of the two configurations.

# x87 excess precision would change results.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-msse2;-mfpmath=sse;-pipe>")
add_compile_definitions(NOMINMAX STRICT _WIN32_WINNT=0x0601)
add_link_options(-static)

# Windows keeps the stack aligned to four bytes only when it calls us.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-mincoming-stack-boundary=2>")

set(RV_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
set(RV_SYSTEM_LIBRARIES comctl32 comdlg32 gdi32 gdiplus imm32 msimg32 odbc32 ole32 oleaut32 oledlg shell32 shlwapi
    user32 uuid version winspool)

if(RV_CHECKED)
    set(RV_CHECKS -fsanitize=undefined -fno-sanitize=vptr -fsanitize-undefined-trap-on-error -fstack-protector-strong)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-O0;-g1;-Wa,-mbig-obj>")
    add_compile_definitions(RV_CHECKED _GLIBCXX_ASSERTIONS)
    add_link_options(-fstack-protector-strong)
else()
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-O2>")
    add_compile_definitions(NDEBUG)
    # GCC 12's optimiser raises these falsely inside std::string and std::optional.
    list(APPEND RV_WARNINGS -Wno-array-bounds -Wno-maybe-uninitialized -Wno-restrict -Wno-stringop-overflow
        -Wno-stringop-overread)
endif()

add_link_options(-B${PROJECT_SOURCE_DIR}/cmake/linker -fno-use-linker-plugin)

# Objects are linked as they are, without the detour through an archive that CMake takes for MinGW.
set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_CXX_COMPILER> <FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
set(CMAKE_CXX_CREATE_SHARED_MODULE
    "<CMAKE_CXX_COMPILER> -shared <LANGUAGE_COMPILE_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")

# Paths are hashed relative to the checkout, so that all checkouts share one cache.
find_program(RV_CCACHE ccache)
if(RV_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_PCH_EXTSUM=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${RV_CCACHE})
    set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)
endif()
