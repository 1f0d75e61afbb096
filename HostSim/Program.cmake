# The program hostsim: a thin shell over ScriptRunner, which drives a plug-in bundle in the simulated host
# through a script of user actions, and serves the bundle's panel pages to a browser meanwhile (--serve).
# Built beside the plug-in bundles of the build, where it finds Sorvanta.aip.
add_library(HostSimScript OBJECT
    ${CMAKE_CURRENT_LIST_DIR}/private/ScriptRunner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/private/ScriptRunner_panels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/private/ScriptRunner_serve.cpp)
target_link_libraries(HostSimScript PUBLIC HostSim HostSimBrowserBridge NimbrelPlugPlug nlohmann_json::nlohmann_json)
nimbrel_warnings(HostSimScript)

add_executable(hostsim ${CMAKE_CURRENT_LIST_DIR}/private/hostsim.cpp)
target_link_libraries(hostsim PRIVATE HostSimScript HostSim)
set_target_properties(hostsim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
nimbrel_warnings(hostsim)
