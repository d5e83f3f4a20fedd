# What keeps a clean build affordable: precompiled headers for Qt and GoogleTest, and
# unity builds of the test programs and of the largest libraries. SORVENTA_FAST_BUILD=OFF builds every file on its
# own, as a check that each file includes what it uses.
option(SORVENTA_FAST_BUILD "Precompiled headers and unity builds of the test programs" ON)

set(SORVENTA_STD_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <filesystem> <functional>
    <map> <memory> <optional> <span> <stdexcept> <string> <string_view> <thread> <utility>
    <vector>)
set(SORVENTA_QT_PCH_HEADERS
    <QApplication> <QFont> <QImage> <QPainter> <QString> <QTimer> <QWidget>)
# QTest stays out: its macros name each test's own folder, which no shared header can.
set(SORVENTA_TEST_PCH_HEADERS ${SORVENTA_STD_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# A shared library over Qt Widgets compiles Qt's headers once rather than in each file.
function(sorventa_qt_library_pch target)
    if(SORVENTA_FAST_BUILD)
        target_precompile_headers(${target} PRIVATE
            ${SORVENTA_STD_PCH_HEADERS} ${SORVENTA_QT_PCH_HEADERS})
    endif()
endfunction()

# Unity build for one library: its files compiled a dozen at a time, each unit with the
# library's own flags and precompiled header.
function(sorventa_fast_library target)
    if(SORVENTA_FAST_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    endif()
endfunction()

# True in out_var when the compile usage of target reaches a Qt library.
function(_sorventa_sees_qt target out_var)
    set(seen "")
    set(pending ${target})
    set(found FALSE)
    while(pending)
        list(POP_FRONT pending item)
        # Qt's imported targets are known only where Qt was looked for: match by name.
        if(item MATCHES "^Qt6::")
            set(found TRUE)
            break()
        endif()
        if(item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        if(item STREQUAL target)
            get_target_property(links ${item} LINK_LIBRARIES)
        else()
            get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
        endif()
        foreach(link IN LISTS links)
            # What a static library only links brings no headers.
            if(link AND NOT link MATCHES "^\\$<LINK_ONLY:")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# A program that only compiles a precompiled header for the test programs to reuse. It is
# a program so that its flags are a test program's flags (-fPIE), which GCC checks.
function(_sorventa_add_pch_host name)
    add_executable(${name} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/test_pch_host.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock Threads::Threads)
endfunction()

# Unity build for one test program; its precompiled header is chosen at the end of the
# configuration, once the libraries it links are all declared.
function(sorventa_fast_test target)
    if(NOT SORVENTA_FAST_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    # GCC keeps this warning quiet for the types of the file being compiled; in a unity
    # build every test file is an included one, and each of its fixtures would warn.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    set_property(GLOBAL APPEND PROPERTY SORVENTA_FAST_TESTS ${target})
endfunction()

# Two precompiled headers serve every test program: one with Qt's headers for the programs
# that see Qt, one without for the others (GCC refuses a header built with other flags or
# other values of the macros it uses, and -Werror makes that refusal fail the build).
function(_sorventa_share_test_pch)
    get_property(programs GLOBAL PROPERTY SORVENTA_FAST_TESTS)
    foreach(program IN LISTS programs)
        _sorventa_sees_qt(${program} sees_qt)
        if(sees_qt)
            set(host qt_test_pch_host)
            if(NOT TARGET ${host})
                find_package(Qt6 REQUIRED COMPONENTS Widgets)
                _sorventa_add_pch_host(${host} Qt6::Widgets)
                target_precompile_headers(${host} PRIVATE
                    ${SORVENTA_TEST_PCH_HEADERS} ${SORVENTA_QT_PCH_HEADERS})
            endif()
        else()
            set(host test_pch_host)
            if(NOT TARGET ${host})
                _sorventa_add_pch_host(${host})
                target_precompile_headers(${host} PRIVATE ${SORVENTA_TEST_PCH_HEADERS})
            endif()
        endif()
        target_precompile_headers(${program} REUSE_FROM ${host})
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _sorventa_share_test_pch)
