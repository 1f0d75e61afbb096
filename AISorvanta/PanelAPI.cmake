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

# The shipped English texts (Resources/en.lproj): every key the plug-in shows has its own text.
nimbrel_test(ShippedTextsTests
    SOURCES tests/ShippedTextsTests.cpp tests/ShippedTexts.cpp
    LIBS AISorvanta)
if(TARGET ShippedTextsTests)
    target_compile_definitions(ShippedTextsTests PRIVATE NIMBREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

# The panel API on the built bundle, through the panel runtime: from the preflight to a fix.
nimbrel_test(PanelAPIBundleTests
    SOURCES tests/PanelAPIBundleTests.cpp tests/BundleInHost.cpp tests/ShippedTexts.cpp
    LIBS HostSim NimbrelPlugPlug
    PROPERTIES TIMEOUT 120)
if(TARGET PanelAPIBundleTests)
    add_dependencies(PanelAPIBundleTests Sorvanta)
    target_compile_definitions(PanelAPIBundleTests PRIVATE
        SORVANTA_BUNDLE="${SORVANTA_BUNDLE}" NIMBREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
