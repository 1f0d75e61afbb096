# The browser bridge: the panel pages served to a web browser over loopback HTTP, with the panel runtime's
# events carried over a WebSocket; its tests in C++ and, with the panel pages, in a headless browser.
find_package(Threads REQUIRED)

# The page shim is kept as a script of its own and compiled in as text.
set(NIMBREL_BRIDGE_SHIM_SOURCE ${CMAKE_CURRENT_LIST_DIR}/private/BrowserBridgeShim.js)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NIMBREL_BRIDGE_SHIM_SOURCE})
file(READ ${NIMBREL_BRIDGE_SHIM_SOURCE} NIMBREL_BRIDGE_SHIM)
configure_file(${CMAKE_CURRENT_LIST_DIR}/private/BrowserBridgeShim.cpp.in
    ${CMAKE_CURRENT_BINARY_DIR}/BrowserBridgeShim.cpp @ONLY)

add_library(HostSimBrowserBridge STATIC
    ${CMAKE_CURRENT_LIST_DIR}/private/BrowserBridge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/private/BrowserBridge_socket.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/BrowserBridgeShim.cpp)
target_include_directories(HostSimBrowserBridge PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(HostSimBrowserBridge
    PUBLIC NimbrelPlugPlug
    PRIVATE SystemCore Boost::headers Threads::Threads nlohmann_json::nlohmann_json)
nimbrel_warnings(HostSimBrowserBridge)

nimbrel_test(BrowserBridgeTests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/BrowserBridgeTests.cpp
    LIBS HostSimBrowserBridge Boost::headers Threads::Threads nlohmann_json::nlohmann_json)
