# Layers of processing steps, the plug-in's art actors and step visitors, the paint update of art put into a
# step layer, and the exported layer-metadata suite; their tests.
target_sources(AISorvanta PRIVATE
    private/ProcessingStepsLayer.cpp
    private/UpdatePaintStyleForProcessingStep.cpp
    private/Visitors/Actors.cpp
    private/Visitors/ProcessingStepVisitors.cpp
)

nimbrel_test(AISorvantaLayerTests
    SOURCES tests/StepLayersTestSupport.cpp tests/ProcessingStepsLayerTests.cpp tests/ActorTests.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/TestPlugin/TestPlugin.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/PluginTestSupport.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/DocumentTestSupport.cpp
    LIBS AISorvanta HostSim)
