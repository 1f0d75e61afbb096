# The simulated panel runtime: the shared library that the plug-in binds at run time (libPlugPlug.so in the
# simulated host's frameworks folder), with the test panel SimPanel; the host's Folders suite that names that
# folder; and their tests.
add_library(NimbrelPlugPlug SHARED
    ${CMAKE_CURRENT_LIST_DIR}/private/PanelRuntime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/private/SimPanel.cpp)
set(NIMBREL_SIM_FRAMEWORKS_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/Frameworks)
set_target_properties(NimbrelPlugPlug PROPERTIES
    OUTPUT_NAME PlugPlug
    LIBRARY_OUTPUT_DIRECTORY ${NIMBREL_SIM_FRAMEWORKS_FOLDER})
target_include_directories(NimbrelPlugPlug PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(NimbrelPlugPlug PUBLIC nlohmann_json::nlohmann_json)
nimbrel_warnings(NimbrelPlugPlug)

target_sources(HostSim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/private/Folders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/private/PanelRuntimeHost.cpp)
target_compile_definitions(HostSim PRIVATE HOSTSIM_FRAMEWORKS_FOLDER="${NIMBREL_SIM_FRAMEWORKS_FOLDER}")
# Whoever runs the simulated host finds the runtime where the host names it; the host takes its turn after
# each of the runtime's listeners.
target_link_libraries(HostSim PUBLIC NimbrelPlugPlug)

nimbrel_test(PanelRuntimeTests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PanelRuntimeTests.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/SDKPlugPlugTests.cpp
    LIBS HostSim NimbrelPlugPlug)
if(TARGET PanelRuntimeTests)
    target_compile_definitions(PanelRuntimeTests PRIVATE NIMBREL_PLUGPLUG_LIBRARY="$<TARGET_FILE:NimbrelPlugPlug>")
endif()
