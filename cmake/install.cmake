# What `cmake --install` lays out: the DLLs in bin/, their import libraries in lib/, the public headers in include/,
# the write-back of examples/c/ in share/recordview/ and a CMake package in lib/cmake/RecordView/, whose imported
# targets another project links after find_package. The package matches only a 32-bit project, which its toolchain
# file, mingw_i686.cmake beside it, configures.
include(CMakePackageConfigHelpers)

# Gives the DLL NAME a version resource with the project's version and DESCRIPTION.
function(rv_add_version_resource name description)
    set(version_words ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
    set(script ${PROJECT_BINARY_DIR}/version/${name}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${script} @ONLY)
    target_sources(${name} PRIVATE ${script})
endfunction()

# The texts that the version resources give; a host-side DLL without one here is described by its name.
set(RV_DLL_DESCRIPTIONS
    kfrve60 "RecordView data-bound presentation control"
    kfvm60 "RecordView host library"
    kfrtc60 "RecordView rich-text control"
    kfsys60 "RecordView dialog help")

# The control and every host-side DLL, which all join host_dlls.
get_target_property(host_dlls host_dlls MANUALLY_ADDED_DEPENDENCIES)
set(package_folder lib/cmake/RecordView)
set(dll_names "")
foreach(name IN ITEMS kfrve60 ${host_dlls})
    list(FIND RV_DLL_DESCRIPTIONS ${name} position)
    if(position EQUAL -1)
        set(description "RecordView component ${name}")
    else()
        math(EXPR position "${position} + 1")
        list(GET RV_DLL_DESCRIPTIONS ${position} description)
    endif()
    rv_add_version_resource(${name} "${description}")
    # The DLLs are linked as modules from a .def file, so they and their import libraries are installed as files.
    install(FILES $<TARGET_FILE:${name}> DESTINATION bin)
    install(FILES ${PROJECT_BINARY_DIR}/lib/lib${name}.a DESTINATION lib)
    list(APPEND dll_names ${name})
endforeach()
install(DIRECTORY include/ DESTINATION include)
# The way of writing back that every program may take, as source, which the package's RecordView::write_back compiles
# into the program that links it.
install(FILES examples/c/write_back.c examples/c/write_back.h DESTINATION share/recordview)

configure_package_config_file(cmake/package/RecordViewConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/RecordViewConfig.cmake INSTALL_DESTINATION ${package_folder})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/RecordViewConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/RecordViewConfig.cmake
    ${PROJECT_BINARY_DIR}/package/RecordViewConfigVersion.cmake DESTINATION ${package_folder})
# A project that links the package is built for the same target, with this toolchain file.
install(FILES cmake/mingw_i686.cmake DESTINATION ${package_folder})
