# A library loaded by name shows its loader the named exports and nothing else: hidden
# visibility, none of the symbols of the static libraries it links, and a version script
# that keeps local even the template code the compiler emits weak and the linker's own
# section markers.
function(sorventa_export_only target)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
    list(JOIN ARGN "; " exports)
    file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ${exports}; local: *; };\n")
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden LINK_DEPENDS ${script})
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--version-script=${script})
    sorventa_exports_test(${target} ${ARGN})
endfunction()

# The test that the library's dynamic symbol table holds its exports and nothing more.
function(sorventa_exports_test target)
    add_test(NAME ${target}_exports
        COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}> "-DEXPORTS=${ARGN}"
                -P ${PROJECT_SOURCE_DIR}/cmake/check_exports.cmake)
    add_dependencies(all_tests ${target})
endfunction()
