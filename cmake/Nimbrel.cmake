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

# A test program of GoogleTest cases. ctest runs every case in a process of its own, with every
# per-user base folder pointing into the build tree, so no test writes into the real home folder.
function(nimbrel_test name)
    if(NOT NIMBREL_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} NimbrelTestSupport GTest::gmock GTest::gtest_main)
    nimbrel_warnings(${name})
    set(home "${CMAKE_BINARY_DIR}/test-home")
    file(MAKE_DIRECTORY "${home}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT
            "HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_STATE_HOME=${home}/state;XDG_CACHE_HOME=${home}/cache;NIMBREL_SHARED_DIR=${NIMBREL_SHARED_DIR};ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
