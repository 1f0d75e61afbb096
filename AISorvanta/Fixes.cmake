# The preflight's fix actions and selectors.
target_sources(AISorvanta PRIVATE
    private/Trevalis/Actions.cpp
    private/Trevalis/LayerWalk.cpp
    private/Trevalis/Selectors.cpp
)

nimbrel_test(AISorvantaFixesTests
    SOURCES tests/FixActionsTests.cpp tests/SelectorsTests.cpp tests/NotCurrentDocumentTests.cpp
        tests/FixesTestSupport.cpp ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/Visitors/WalkTestSupport.cpp
    LIBS AISorvanta HostSim)
