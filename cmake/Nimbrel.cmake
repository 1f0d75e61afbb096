# Shared helpers for the modules' build files.

# Warnings for our own code; third-party headers come in as system includes.
function(nimbrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
    # GCC 12 warns, wrongly, of overlapping copies inside libstdc++'s string concatenation once it inlines it in
    # an optimised build (a known fault of that compiler): -Wrestrict is off there, for GCC 12 only.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND
       CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
    endif()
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

# Lays out the shared library `target` as a plug-in bundle in the build folder:
#   <NAME>.aip/Contents/MacOS/<NAME>   the library, exporting only PluginMain
#   <NAME>.aip/Contents/Resources/     the RESOURCES (files or folders), copied after every build
# NAME defaults to the target's name, OUTPUT_DIRECTORY to the current binary folder. The bundle folder is
# stored in the target property NIMBREL_BUNDLE_DIR.
function(nimbrel_plugin_bundle target)
    cmake_parse_arguments(ARG "" "NAME;OUTPUT_DIRECTORY" "RESOURCES" ${ARGN})
    if(NOT ARG_NAME)
        set(ARG_NAME ${target})
    endif()
    if(NOT ARG_OUTPUT_DIRECTORY)
        set(ARG_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    set(bundle ${ARG_OUTPUT_DIRECTORY}/${ARG_NAME}.aip)
    set(exports ${CMAKE_BINARY_DIR}/nimbrel-plugin-exports.map)
    if(NOT EXISTS ${exports})
        file(WRITE ${exports} "{\n  global: PluginMain;\n  local: *;\n};\n")
    endif()
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        SUFFIX ""
        OUTPUT_NAME ${ARG_NAME}
        LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/MacOS
        LINK_DEPENDS ${exports}
        NIMBREL_BUNDLE_DIR ${bundle})
    # PluginMain comes from a static module library: the linker must be told to take it.
    target_link_options(${target} PRIVATE -Wl,--undefined=PluginMain -Wl,--version-script=${exports})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources)
    foreach(resource IN LISTS ARG_RESOURCES)
        get_filename_component(resource ${resource} ABSOLUTE)
        get_filename_component(resourceName ${resource} NAME)
        if(IS_DIRECTORY ${resource})
            add_custom_command(TARGET ${target} POST_BUILD
                COMMAND ${CMAKE_COMMAND} -E copy_directory ${resource} ${bundle}/Contents/Resources/${resourceName})
            # The copy is made when the target links: a changed file in the folder makes it link again.
            file(GLOB_RECURSE folderFiles CONFIGURE_DEPENDS ${resource}/*)
            set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${folderFiles})
        else()
            add_custom_command(TARGET ${target} POST_BUILD
                COMMAND ${CMAKE_COMMAND} -E copy_if_different ${resource} ${bundle}/Contents/Resources/${resourceName})
            set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${resource})
        endif()
    endforeach()
endfunction()
