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
#include "AIPluginCore/Plugin.h"
#include "AISorvanta/PostProcessPDF.h"

namespace Nimbrel::AISorvanta {

// The plug-in's name.
extern char const kPluginName[]; // "NimbrelSorvanta"

class SorvantaPlugin : public AIPluginCore::Plugin {
public:
    explicit SorvantaPlugin(SPMessageData const& messageData);
    SorvantaPlugin();
    ~SorvantaPlugin() override;

    ASErr startupPlugin(SPInterfaceMessage const& message) override;
    ASErr shutdownPlugin(SPInterfaceMessage const& message) override;

    // The document tracker's changed callback. A document the tracker no longer holds (closed in the host)
    // lets go of the operations it offered to the panels.
    void loadedFilesChanged(AIPluginCore::DocumentPtr document, bool currentChanged);
    // The document tracker's factory: a SorvantaDocument of `plugin` (this plug-in) for the host document.
    AIPluginCore::DocumentPtr documentFactory(AIPluginCore::Plugin& plugin, AIDocumentHandle const& document);

private:
    PostProcessPDF mPostProcessPDF;
};

} // namespace Nimbrel::AISorvanta
