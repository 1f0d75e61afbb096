# The preflight's checkers (layer order and configuration, colorants, paint and object kinds, art overlap) and
# their tests; the benchmark of the checkers' walks behind NIMBREL_BENCHMARKS.
target_sources(AISorvanta PRIVATE
    private/Visitors/CheckerSupport.cpp
    private/Visitors/Checkers_layers.cpp
    private/Visitors/Checkers_colorants.cpp
    private/Visitors/Checkers_paint.cpp
    private/Visitors/Checkers_overlap.cpp
    private/Visitors/OverlapIndex.cpp
)

nimbrel_test(AISorvantaCheckerTests
    SOURCES tests/Visitors/CheckerTestSupport.cpp tests/Visitors/CheckersLayerTests.cpp
        tests/Visitors/CheckersColorantTests.cpp tests/Visitors/CheckersPaintTests.cpp
        tests/Visitors/CheckersOverlapTests.cpp ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/Visitors/WalkTestSupport.cpp
    LIBS AISorvanta HostSim)

if(NIMBREL_BENCHMARKS)
    add_executable(AISorvantaPreflightBenchmarks tests/benchmarks/PreflightBenchmark.cpp)
    target_link_libraries(AISorvantaPreflightBenchmarks PRIVATE AISorvanta HostSim benchmark::benchmark)
    target_compile_definitions(AISorvantaPreflightBenchmarks PRIVATE
        NIMBREL_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/Resources")
    nimbrel_warnings(AISorvantaPreflightBenchmarks)
endif()
