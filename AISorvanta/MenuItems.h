// The plug-in's three menu items, all in the group "NimbrelWindowsGroup", texts translated in the context
// "com.nimbrel.aisorvanta": "Layer Metadata" shows the layer panel, "Processing Steps For Objects" the objects
// panel, and "Create Erasor Objects" copies the selected art of processing-step layers into the layer
// "Erasor Objects for Processing Steps" as white knockout objects without transparency.
// Each item registers with the host and the plug-in in its constructor (a refused item stays unregistered).
// The window items share their window. Exceptions of the erasor item's layer look-up, copy and walks pass on to
// the host entry point; copies already made stay. Host main thread only.
#pragma once

#include "AIPluginCore/MenuItem.h"
#include "AIPluginCore/WindowMenuItem.h"

#include <memory>

namespace Nimbrel::AISorvanta {

class ProcessingStepsWindow;
class ProcessingStepsForObjectsWindow;

// "Layer Metadata": opens the layer panel; its check mark follows the panel's visibility.
class ProcessingStepsMenuItem : public AIPluginCore::WindowMenuItem {
public:
    ProcessingStepsMenuItem(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message,
                            std::shared_ptr<ProcessingStepsWindow> window);
    ~ProcessingStepsMenuItem() override;
};

// "Processing Steps For Objects": opens the objects panel; its check mark follows the panel's visibility.
class ProcessingStepsForObjectsMenuItem : public AIPluginCore::WindowMenuItem {
public:
    ProcessingStepsForObjectsMenuItem(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message,
                                      std::shared_ptr<ProcessingStepsForObjectsWindow> window);
    ~ProcessingStepsForObjectsMenuItem() override;
};

// "Create Erasor Objects": enabled exactly while there is a current document.
class CreateErasorForProcessingStepObjectsMenuItem : public AIPluginCore::MenuItem {
public:
    CreateErasorForProcessingStepObjectsMenuItem(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message);
    ~CreateErasorForProcessingStepObjectsMenuItem() override;

    // Copies the selected art of step layers (a fully selected group or compound path as one object) into
    // the erasor layer, made once, and makes the copies knockout, without transparency and white; the
    // selected objects stay as they are. Nothing selected in step layers: nothing changes, no layer is made.
    // Answers 0.
    ASErr goMenuItem(AIMenuMessage const& message) override;
    // Enables the item exactly when the plug-in has a current document; answers 0.
    ASErr updateMenuItem(AIMenuMessage const& message) override;
};

} // namespace Nimbrel::AISorvanta
