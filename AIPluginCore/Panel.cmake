# The plug-in foundation's panels: the extension, window and dialog controllers over the panel runtime, the
# hosted panel API, the host-level panel function groups and the generated panel-side script; their tests.
set(AIPLUGINCORE_PANEL_SOURCES
    private/CEPEvents.cpp
    private/Plugin_panelRuntime.cpp
    private/CEPExtensionController.cpp
    private/CEPWindowController.cpp
    private/DialogController.cpp
    private/HostedAPI.cpp
    private/Extenders/Localization.cpp
    private/Extenders/Logging.cpp
    private/Extenders/Illustrator.cpp
    private/Extenders/Functions/Localization_localize.cpp
    private/Extenders/Functions/Localization_localizeMany.cpp
    private/Extenders/Functions/LoggingTrace_isEnabledFor.cpp
    private/Extenders/Functions/LoggingTrace_log.cpp
    private/Extenders/Functions/Illustrator_getHostInfo.cpp
    private/Extenders/Functions/Illustrator_getJavaScriptWrapper.cpp
    private/Extenders/Functions/Illustrator_showStatusMessages.cpp
)
list(TRANSFORM AIPLUGINCORE_PANEL_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(AIPluginCore PRIVATE ${AIPLUGINCORE_PANEL_SOURCES})

if(NIMBREL_TESTS)
    # The fixture dispatchers of the generated script, shared by its tests and the program that prints the
    # script for the node test.
    add_library(AIPluginCoreScriptFixture STATIC ${CMAKE_CURRENT_LIST_DIR}/tests/ScriptFixture.cpp)
    target_link_libraries(AIPluginCoreScriptFixture PUBLIC AIPluginCore)
    nimbrel_warnings(AIPluginCoreScriptFixture)
    add_executable(GenerateScriptFixture ${CMAKE_CURRENT_LIST_DIR}/tests/GenerateScriptFixture.cpp)
    target_link_libraries(GenerateScriptFixture PRIVATE AIPluginCoreScriptFixture)
    nimbrel_warnings(GenerateScriptFixture)

    find_program(NIMBREL_NODE NAMES node nodejs)
    if(NIMBREL_NODE)
        add_test(NAME AIPluginCore.JavaScriptWrapperUnderNode
            COMMAND ${NIMBREL_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/tests/JavaScriptWrapperTests.js)
        set_tests_properties(AIPluginCore.JavaScriptWrapperUnderNode PROPERTIES
            ENVIRONMENT "NIMBREL_SCRIPT_GENERATOR=$<TARGET_FILE:GenerateScriptFixture>")
    else()
        message(WARNING "node not found: the generated panel script is not run under node")
    endif()
endif()

nimbrel_test(AIPluginCorePanelTests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/JavaScriptWrapperTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/PanelFunctionsTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/TestPlugin/TestPlugin.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/PluginTestSupport.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/PanelPluginSupport.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/CEPControllerTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/HostedAPITests.cpp
    LIBS AIPluginCoreScriptFixture HostSim NimbrelPlugPlug)
if(TARGET AIPluginCorePanelTests)
    target_compile_definitions(AIPluginCorePanelTests PRIVATE
        AIPLUGINCORE_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")
endif()

if(NIMBREL_BENCHMARKS)
    add_executable(AIPluginCorePanelBenchmarks ${CMAKE_CURRENT_LIST_DIR}/tests/benchmarks/PanelRoundTripBenchmark.cpp)
    target_link_libraries(AIPluginCorePanelBenchmarks PRIVATE AIPluginCore HostSim NimbrelPlugPlug benchmark::benchmark)
    nimbrel_warnings(AIPluginCorePanelBenchmarks)
endif()
