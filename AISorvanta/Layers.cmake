# Layers of processing steps, the plug-in's art actors and step visitors, the paint update of art put into a
# step layer, and the exported layer-metadata suite; their tests.
target_sources(AISorvanta PRIVATE
    private/ProcessingStepsLayer.cpp
    private/UpdatePaintStyleForProcessingStep.cpp
    private/Visitors/Actors.cpp
    private/Visitors/ProcessingStepVisitors.cpp
    private/Suites/LayerMetadataImplementation.cpp
)

nimbrel_test(AISorvantaLayerTests
    SOURCES tests/StepLayersTestSupport.cpp tests/ProcessingStepsLayerTests.cpp tests/ActorTests.cpp
        tests/UpdatePaintStyleForProcessingStepTests.cpp tests/ProcessingStepVisitorsTests.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/TestPlugin/TestPlugin.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/PluginTestSupport.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/DocumentTestSupport.cpp
    LIBS AISorvanta HostSim)

# The exported suite, called by a second plug-in beside the built bundle.
nimbrel_test(AISorvantaLayerSuiteTests
    SOURCES tests/LayerMetadataSuiteTests.cpp tests/BundleInHost.cpp
    LIBS HostSimScript HostSim NimbrelPlugPlug
    PROPERTIES TIMEOUT 120)
if(TARGET AISorvantaLayerSuiteTests)
    add_dependencies(AISorvantaLayerSuiteTests Sorvanta)
    target_compile_definitions(AISorvantaLayerSuiteTests PRIVATE SORVANTA_BUNDLE="${SORVANTA_BUNDLE}")
endif()
