# The panel API's own function groups: processingSteps and processingSteps.layer.
target_sources(AISorvanta PRIVATE
    private/Extenders/ProcessingSteps.cpp
    private/Extenders/Functions/ProcessingSteps_getOperationInfo.cpp
    private/Extenders/Functions/ProcessingSteps_layer_getOperationInfo.cpp
)

# The dispatcher of the plug-in's panel API.
nimbrel_test(PanelAPITests
    SOURCES tests/PanelAPITests.cpp tests/ShippedTexts.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/TestPlugin/TestPlugin.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/PluginTestSupport.cpp
    LIBS AISorvanta HostSim)
if(TARGET PanelAPITests)
    target_compile_definitions(PanelAPITests PRIVATE NIMBREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
