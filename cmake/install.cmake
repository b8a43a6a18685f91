# What `cmake --install` lays out: the DLLs in bin/, their import libraries in lib/, the public headers in include/ and
# a CMake package in lib/cmake/RecordView/, whose imported targets another project links after find_package.
include(CMakePackageConfigHelpers)

# Gives the DLL NAME a version resource with the project's version and DESCRIPTION.
function(rv_add_version_resource name description)
    set(version_words ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
    set(script ${PROJECT_BINARY_DIR}/version/${name}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${script} @ONLY)
    target_sources(${name} PRIVATE ${script})
endfunction()

# The DLLs that a host loads, each with the text that its version resource gives.
set(RV_INSTALLED_DLLS
    kfrve60 "RecordView data-bound presentation control"
    kfvm60 "RecordView host library")

set(package_folder lib/cmake/RecordView)
set(dll_names "")
while(RV_INSTALLED_DLLS)
    list(POP_FRONT RV_INSTALLED_DLLS name description)
    rv_add_version_resource(${name} "${description}")
    # The DLLs are linked as modules from a .def file, so they and their import libraries are installed as files.
    install(FILES $<TARGET_FILE:${name}> DESTINATION bin)
    install(FILES ${PROJECT_BINARY_DIR}/lib/lib${name}.a DESTINATION lib)
    list(APPEND dll_names ${name})
endwhile()
install(DIRECTORY include/ DESTINATION include)

configure_package_config_file(cmake/package/RecordViewConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/RecordViewConfig.cmake INSTALL_DESTINATION ${package_folder})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/RecordViewConfigVersion.cmake
    COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/package/RecordViewConfig.cmake
    ${PROJECT_BINARY_DIR}/package/RecordViewConfigVersion.cmake DESTINATION ${package_folder})
