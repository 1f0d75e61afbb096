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

# The panel pages in a headless browser, through the bridge, against a plug-in side of the tests' own that
# answers from a fixture document with the real generated panel script. One test file, one browser; the
# screenshots of every scenario go to the build folder. The node packages come from the lock file (npm ci).
if(NIMBREL_TESTS)
    add_executable(PanelTestServer ${CMAKE_CURRENT_LIST_DIR}/tests/browser/PanelTestServer.cpp)
    target_link_libraries(PanelTestServer PRIVATE HostSimBrowserBridge AIPluginCore ExtenderCore SystemCore
        nlohmann_json::nlohmann_json Threads::Threads)
    nimbrel_warnings(PanelTestServer)

    find_program(NIMBREL_NODE NAMES node nodejs)
    if(NIMBREL_NODE)
        set(NIMBREL_BROWSER_TEST_ENVIRONMENT
            NIMBREL_PANEL_TEST_SERVER=$<TARGET_FILE:PanelTestServer>
            NIMBREL_PANELS=${PROJECT_SOURCE_DIR}/Resources/Panels
            NIMBREL_PANEL_FIXTURE=${CMAKE_CURRENT_LIST_DIR}/tests/browser/data/carton-with-faults.json
            NIMBREL_SCREENSHOTS=${CMAKE_CURRENT_BINARY_DIR}/panel-screenshots)
        foreach(scenario layer-panel two-panels token)
            add_test(NAME PanelBrowser.${scenario}
                COMMAND ${NIMBREL_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/tests/browser/${scenario}.test.js)
            set_tests_properties(PanelBrowser.${scenario} PROPERTIES
                TIMEOUT 120
                SKIP_REGULAR_EXPRESSION "# SKIPPED: "
                ENVIRONMENT "${NIMBREL_BROWSER_TEST_ENVIRONMENT}")
        endforeach()
        # The scenarios on the real plug-in: hostsim --serve on the built bundle, with the project's samples.
        set(NIMBREL_HOST_BROWSER_TEST_ENVIRONMENT
            NIMBREL_HOSTSIM=$<TARGET_FILE:hostsim>
            NIMBREL_SORVANTA_BUNDLE=${CMAKE_BINARY_DIR}/Sorvanta.aip
            NIMBREL_SAMPLES=${CMAKE_CURRENT_LIST_DIR}/samples
            NIMBREL_SCREENSHOTS=${CMAKE_CURRENT_BINARY_DIR}/panel-screenshots)
        foreach(scenario layer-steps preflight objects two-panels markup token follow-document)
            add_test(NAME PanelBrowserOnPlugin.${scenario}
                COMMAND ${NIMBREL_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/tests/browser/host-${scenario}.test.js)
            set_tests_properties(PanelBrowserOnPlugin.${scenario} PROPERTIES
                TIMEOUT 180
                SKIP_REGULAR_EXPRESSION "# SKIPPED: "
                ENVIRONMENT "${NIMBREL_HOST_BROWSER_TEST_ENVIRONMENT}")
        endforeach()
    else()
        message(WARNING "node not found: the panel pages are not tested in a browser")
    endif()
endif()
