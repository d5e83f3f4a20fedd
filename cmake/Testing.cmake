# Test executables of the modules. A test marked THREADED is built and run again
# under ThreadSanitizer by the CI; every test runs under AddressSanitizer.
enable_testing()
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/FastBuild.cmake)

add_custom_target(threaded_tests)
add_custom_target(all_tests)

function(sorventa_test name)
    cmake_parse_arguments(ARG "THREADED" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    add_test(NAME ${name} COMMAND ${name})
    # Widget tests draw offscreen, at a scale of 1 so that pictures stay pixel-exact.
    set_tests_properties(${name} PROPERTIES TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0")
    add_dependencies(all_tests ${name})
    if(ARG_THREADED)
        set_tests_properties(${name} PROPERTIES LABELS threaded)
        add_dependencies(threaded_tests ${name})
    endif()
    sorventa_fast_test(${name})
endfunction()
