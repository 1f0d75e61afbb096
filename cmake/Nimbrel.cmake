# Shared helpers for the modules' build files.

# Warnings for our own code; third-party headers come in as system includes.
function(nimbrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
endfunction()

# A module library: public headers at the module root (included as "Module/Header.h"), sources in private/.
function(nimbrel_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    nimbrel_warnings(${name})
endfunction()

# Where the shared PDF corpus lies: beside the checkout. Tests skip with a notice when it is absent.
set(NIMBREL_SHARED_DIR "${PROJECT_SOURCE_DIR}/../shared" CACHE PATH "Folder holding the shared test data (pdf-corpus)")

# A test program of GoogleTest cases. ctest runs every case in a process of its own. The test support library
# provides main(), which points HOME and every XDG base folder into the build tree before any test runs, so no
# test writes into the real home folder, and tells the tests where the shared data lies.
# PROPERTIES (optional): test properties given to every case, e.g. "PROPERTIES TIMEOUT 120".
function(nimbrel_test name)
    if(NOT NIMBREL_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} NimbrelTestSupport GTest::gmock)
    nimbrel_warnings(${name})
    if(ARG_PROPERTIES)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${ARG_PROPERTIES})
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
    endif()
endfunction()
