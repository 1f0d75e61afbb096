// The plug-in's panel API controller: the HostedAPI through which the plug-in's panels call panel functions.
// Each time its listeners are registered it fills the fresh dispatcher with the plug-in's function groups, in
// this order: "dialog", "document", "illustrator", "localization", "logging", "trevalis", "artMetadata" and
// "processingSteps". The trevalis group finds a report by its ID among the current reports of the tracked
// documents, and the rules document of a tracked document by the document's ID.
// Owned by the plug-in (Plugin::setHostedAPI). Host main thread only.
#pragma once

#include "AIPluginCore/HostedAPI.h"

namespace Nimbrel::AISorvanta {

class SorvantaPlugin;

class SorvantaAPI : public AIPluginCore::HostedAPI {
public:
    explicit SorvantaAPI(SorvantaPlugin& plugin);
    ~SorvantaAPI() override;

    // The name is not used.
    void populateDispatcher(std::string const& name, ExtenderCore::Dispatcher& dispatcher) override;
};

} // namespace Nimbrel::AISorvanta
