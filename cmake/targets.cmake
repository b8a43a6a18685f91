# The kinds of target that the folders declare, each in one line.

add_library(rv_runtime_alias OBJECT cmake/runtime_alias.cpp)

add_library(rv_settings INTERFACE)
target_compile_options(rv_settings INTERFACE "$<$<COMPILE_LANGUAGE:C,CXX>:${RV_WARNINGS};${RV_CHECKS}>")
target_include_directories(rv_settings INTERFACE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(rv_settings INTERFACE $<TARGET_OBJECTS:rv_runtime_alias> fmt ${RV_SYSTEM_LIBRARIES})

# A target that only precompiles system headers for others to reuse.
function(rv_add_precompiled_header name)
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE rv_settings)
    target_precompile_headers(${name} PRIVATE ${ARGN})
    # The compiled header differs from build to build, so ccache is told what it is made of.
    file(SHA1 ${RV_FMT_HEADERS}/format.h fmt_hash)
    file(CONFIGURE OUTPUT CMakeFiles/${name}.dir/cmake_pch.hxx.gch.sum CONTENT "${ARGN} ${fmt_hash}")
endfunction()

set(RV_COMMON_HEADERS <windows.h> <algorithm> <array> <charconv> <cmath> <cstdint> <cstring> <functional> <map> <memory>
    <numeric> <optional> <ranges> <set> <span> <string> <string_view> <unordered_map> <unordered_set> <utility>
    <variant> <vector> <fmt/format.h>)
rv_add_precompiled_header(rv_common_headers ${RV_COMMON_HEADERS})

# Adds each sub-folder that has a CMakeLists.txt.
function(rv_add_subdirectories parent)
    file(GLOB lists CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# Adds the code and resources in and below the current folder to a target.
function(rv_add_sources target)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.c *.rc)
    target_sources(${target} PRIVATE ${sources})

    # The resource compiler does not report what it reads.
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS *.inc *_ids.h *resource*.h *.bmp *.cur *.ico)
    list(FILTER sources INCLUDE REGEX "\\.rc$")
    foreach(script IN LISTS sources)
        cmake_path(GET script PARENT_PATH folder)
        set_source_files_properties(${script} TARGET_DIRECTORY ${target}
            PROPERTIES INCLUDE_DIRECTORIES ${folder} OBJECT_DEPENDS "${inputs}")
    endforeach()
endfunction()

# The objects of a DLL, which tests may link directly.
function(rv_add_objects name)
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PUBLIC rv_settings)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/host)
    target_precompile_headers(${name} REUSE_FROM rv_common_headers)
endfunction()

# Links NAME.dll from NAME_objects and the export lists given, and makes its import library, the target NAME_import.
function(rv_link_dll name)
    set(tool ${PROJECT_SOURCE_DIR}/scripts/lib/exports)
    set(definition ${CMAKE_CURRENT_BINARY_DIR}/${name}_exports.def)
    set(import_library ${PROJECT_BINARY_DIR}/lib/lib${name}.a)
    add_custom_command(OUTPUT ${definition} COMMAND ${tool} merge ${definition} ${ARGN} DEPENDS ${ARGN} ${tool}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} COMMENT "Listing the exports of ${name}")

    add_library(${name} MODULE ${definition})
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    target_link_libraries(${name} PRIVATE ${name}_objects $<TARGET_NAME_IF_EXISTS:rv_checked_new>)
    target_link_options(${name} PRIVATE -Wl,--enable-stdcall-fixup -Wl,--exclude-all-symbols)
    add_custom_command(TARGET ${name} POST_BUILD BYPRODUCTS ${import_library}
        COMMAND ${tool} import-library $<TARGET_FILE:${name}> ${definition} ${import_library})

    add_library(${name}_import INTERFACE)
    target_link_libraries(${name}_import INTERFACE ${import_library})
endfunction()

# A host-side DLL from the current folder and its NAME.def. It may call the host library.
function(rv_add_host_dll name)
    rv_add_objects(${name}_objects)
    rv_add_sources(${name}_objects)
    rv_link_dll(${name} ${name}.def)
    target_link_libraries(${name} PRIVATE kfvm60_import)
    add_dependencies(host_dlls ${name})
endfunction()

# A program from the current folder that sees only the public headers. Pass WIN32 for one without a console.
function(rv_add_program name)
    add_executable(${name} ${ARGN})
    rv_add_sources(${name})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    target_link_libraries(${name} PRIVATE rv_settings kfrve60_import kfvm60_import)
    add_dependencies(${name} host_dlls)
endfunction()
