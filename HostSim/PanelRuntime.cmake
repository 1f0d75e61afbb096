# The simulated panel runtime: the shared library that the plug-in binds at run time (libPlugPlug.so in the
# simulated host's frameworks folder), with the test panel SimPanel, and its tests.
add_library(NimbrelPlugPlug SHARED
    ${CMAKE_CURRENT_LIST_DIR}/private/PanelRuntime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/private/SimPanel.cpp)
set_target_properties(NimbrelPlugPlug PROPERTIES
    OUTPUT_NAME PlugPlug
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/Frameworks)
target_include_directories(NimbrelPlugPlug PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(NimbrelPlugPlug PUBLIC nlohmann_json::nlohmann_json)
nimbrel_warnings(NimbrelPlugPlug)
# The folder in which the simulated host's frameworks (the panel runtime) lie.
set(NIMBREL_SIM_FRAMEWORKS_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/Frameworks)

nimbrel_test(PanelRuntimeTests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PanelRuntimeTests.cpp
    LIBS NimbrelPlugPlug)
if(TARGET PanelRuntimeTests)
    target_compile_definitions(PanelRuntimeTests PRIVATE NIMBREL_PLUGPLUG_LIBRARY="$<TARGET_FILE:NimbrelPlugPlug>")
endif()
