# The layer and objects panel windows and the plug-in's menu items.
target_sources(AISorvanta PRIVATE
    private/MenuItems.cpp
    private/ProcessingStepsForObjectsWindow.cpp
    private/ProcessingStepsWindow.cpp
    private/WindowSupport.cpp)

# The windows' models, changes and actions and the menu items, on the plug-in object started in the simulated
# host with the simulated panel runtime.
nimbrel_test(AISorvantaWindowsTests
    SOURCES tests/WindowsInHost.cpp tests/ProcessingStepsWindowTests.cpp
        tests/ProcessingStepsForObjectsWindowTests.cpp tests/MenuItemsTests.cpp tests/SorvantaPluginWindowsTests.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/TestPlugin/TestPlugin.cpp
        ${PROJECT_SOURCE_DIR}/AIPluginCore/tests/PluginTestSupport.cpp
    LIBS AISorvanta HostSim NimbrelPlugPlug)

# The windows and menu items of the built bundle, driven through the panel runtime and the host's menus.
nimbrel_test(AISorvantaWindowsBundleTests
    SOURCES tests/WindowsBundleTests.cpp tests/BundleInHost.cpp
    LIBS HostSim NimbrelPlugPlug
    PROPERTIES TIMEOUT 120)
if(TARGET AISorvantaWindowsBundleTests)
    add_dependencies(AISorvantaWindowsBundleTests Sorvanta)
    target_compile_definitions(AISorvantaWindowsBundleTests PRIVATE SORVANTA_BUNDLE="${SORVANTA_BUNDLE}")
endif()
