# The plug-in foundation's documents: the document tracker, documents, layers with their processing step,
# art, artboards and page boxes, dictionaries and arrays, and the dialog panel functions; their tests.
set(AIPLUGINCORE_DOCUMENT_SOURCES
    private/Dictionary.cpp
    private/Array.cpp
    private/Document.cpp
    private/Document_visitors.cpp
    private/DocumentTracker.cpp
    private/Layer.cpp
    private/Layer_step.cpp
    private/Layer_order.cpp
    private/Art.cpp
    private/PageBox.cpp
    private/Artboard.cpp
    private/Extenders/Dialog.cpp
    private/Extenders/Functions/DialogFunction.cpp
    private/Extenders/Functions/Dialog_changeModel.cpp
    private/Extenders/Functions/Dialog_doAction.cpp
    private/Extenders/Functions/Dialog_getModel.cpp
)
list(TRANSFORM AIPLUGINCORE_DOCUMENT_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(AIPluginCore PRIVATE ${AIPLUGINCORE_DOCUMENT_SOURCES})
target_link_libraries(AIPluginCore PUBLIC ArtMetadata)

nimbrel_test(AIPluginCoreDocumentTests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DocumentTestSupport.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/DictionaryTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/DocumentTrackerTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/LayerTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/ArtboardTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/DialogFunctionsTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/ArtTests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/TestPlugin/TestPlugin.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/PluginTestSupport.cpp
    LIBS AIPluginCore HostSim)
