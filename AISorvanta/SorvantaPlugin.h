// The Sorvanta plug-in object ("NimbrelSorvanta"): on top of the foundation's start-up it makes the panel API
// controller, the document tracker and the hand-over of written files to Kelvorn; at shut-down it takes the API
// controller and the document tracker down before the foundation's shut-down.
// Made by allocatePlugin for the host's "Startup" and deleted by the entry point after "Shutdown". A second
// start-up keeps what the first one made.
// Ownership: the plug-in (its Plugin part) owns the API controller and the document tracker; this object owns
// the post-processing.
// Errors: a failed foundation start-up is answered at once and nothing of this class is made; exceptions of the
// constructors reach the entry point, which logs them. Host main thread only.
#pragma once

#include "AIPluginCore/Document.h"
#include "AIPluginCore/MenuItem.h"
#include "AIPluginCore/Plugin.h"
#include "AISorvanta/PostProcessPDF.h"
#include "AISorvanta/Suites/LayerMetadataImplementation.h"

#include <memory>
#include <vector>

namespace Nimbrel::AISorvanta {

class ProcessingStepsWindow;
class ProcessingStepsForObjectsWindow;

// The plug-in's name.
extern char const kPluginName[]; // "NimbrelSorvanta"

class SorvantaPlugin : public AIPluginCore::Plugin {
public:
    explicit SorvantaPlugin(SPMessageData const& messageData);
    SorvantaPlugin();
    // Releases the menu items from the last to the first, then the objects panel window, then the layer panel
    // window.
    ~SorvantaPlugin() override;

    ASErr startupPlugin(SPInterfaceMessage const& message) override;
    ASErr shutdownPlugin(SPInterfaceMessage const& message) override;
    // Adds the suite "Nimbrel LayerMetadata Suite" for other plug-ins. Answers 0, also when the host refuses it
    // (then logged).
    ASErr fillSuiteTables() override;

    // Makes the menu items "Layer Metadata", "Processing Steps For Objects" and "Create Erasor Objects", in
    // this order, and keeps them until the plug-in is deleted. Answers 0.
    ASErr addMenus(SPInterfaceMessage const& message);

    // The document tracker's changed callback. When another document became the current one, both panel
    // windows (when made) get "changeDocument", whether or not their panels are open. A document the tracker
    // no longer holds (closed in the host) lets go of the operations it offered to the panels.
    void loadedFilesChanged(AIPluginCore::DocumentPtr document, bool currentChanged);
    // The document tracker's factory: a SorvantaDocument of `plugin` (this plug-in) for the host document.
    AIPluginCore::DocumentPtr documentFactory(AIPluginCore::Plugin& plugin, AIDocumentHandle const& document);

    // Null until start-up; they live until the plug-in is deleted.
    std::shared_ptr<ProcessingStepsWindow> getProcessingStepsWindow() const { return mProcessingStepsWindow; }
    std::shared_ptr<ProcessingStepsForObjectsWindow> getProcessingStepsForObjectsWindow() const
    {
        return mProcessingStepsForObjectsWindow;
    }
    // In the order made.
    std::vector<std::shared_ptr<AIPluginCore::MenuItem>> const& getMenuItems() const { return mMenuItems; }

private:
    std::shared_ptr<ProcessingStepsWindow> mProcessingStepsWindow;
    std::shared_ptr<ProcessingStepsForObjectsWindow> mProcessingStepsForObjectsWindow;
    std::vector<std::shared_ptr<AIPluginCore::MenuItem>> mMenuItems;
    PostProcessPDF mPostProcessPDF;
    // The host keeps the table's address while the plug-in lives.
    Suites::LayerMetadataImplementation mLayerMetadataSuite;
};

} // namespace Nimbrel::AISorvanta
