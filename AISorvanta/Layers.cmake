# Layers of processing steps, the plug-in's art actors and step visitors, the paint update of art put into a
# step layer, and the exported layer-metadata suite; their tests.
target_sources(AISorvanta PRIVATE
    private/ProcessingStepsLayer.cpp
    private/UpdatePaintStyleForProcessingStep.cpp
    private/Visitors/Actors.cpp
    private/Visitors/ProcessingStepVisitors.cpp
)
