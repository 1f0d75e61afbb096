# The processing-step rule and its report actors.
target_sources(AISorvanta PRIVATE
    private/ProcessingStepsCompliant.cpp
    private/Visitors/ReportActors.cpp
)

# The rule and its report actors on fixture documents in the simulated host, with the plug-in object started.
nimbrel_test(AISorvantaPreflightTests
    SOURCES tests/ReportActorsTests.cpp tests/ProcessingStepsCompliantTests.cpp tests/PreflightTestSupport.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/TestPlugin/TestPlugin.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/PluginTestSupport.cpp
    LIBS AISorvanta HostSim)
if(TARGET AISorvantaPreflightTests)
    target_compile_definitions(AISorvantaPreflightTests PRIVATE
        NIMBREL_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/Resources"
        PREFLIGHT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data/preflight")
endif()
