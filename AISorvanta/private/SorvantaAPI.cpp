/*
 * Wires the plugin's scripting API. populateDispatcher registers the groups of callable extenders:
 * dialogs, documents, the host application, localization, logging, Trevalis rules, art metadata
 * and processing steps. The Trevalis group gets two lookups over the plugin's tracked documents.
 * One finds a current report by its instance ID; the other wraps the tracked document with a given
 * ID in a new rules document.
 */
#include "AISorvanta/SorvantaAPI.h"

#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/Extenders/Dialog.h"
#include "AIPluginCore/Extenders/Document.h"
#include "AIPluginCore/Extenders/Illustrator.h"
#include "AIPluginCore/Extenders/Localization.h"
#include "AIPluginCore/Extenders/Logging.h"
#include "AISorvanta/Extenders/ProcessingSteps.h"
#include "AISorvanta/SorvantaDocument.h"
#include "AISorvanta/SorvantaPlugin.h"
#include "AISorvanta/TrevalisDocument.h"
#include "ArtMetadata/Extenders/ArtMetadata.h"
#include "ExtenderCore/Dispatcher.h"
#include "Trevalis/Extenders/Trevalis.h"
#include "Trevalis/Report.h"

#include <memory>

namespace Nimbrel::AISorvanta {
namespace {

// The current report with that instance ID of the first tracked document (in the tracker's order) that has
// one; null when none.
std::shared_ptr<Nimbrel::Trevalis::Report> findReport(AIPluginCore::Plugin* plugin, std::string const& reportID)
{
    AIPluginCore::DocumentTracker const* const tracker = plugin->getDocumentTracker();
    // Without a tracker no report can be found.
    if (tracker == nullptr) return nullptr;
    for (AIPluginCore::DocumentPtr const& document : tracker->getDocuments()) {
        auto* const tracked = dynamic_cast<SorvantaDocument*>(document.get());
        // Documents that are not SorvantaDocuments hold no reports and are skipped.
        if (tracked == nullptr) continue;
        // getCurrentReport may drop a report whose layers changed, so the ID of a stale report
        // finds nothing.
        std::shared_ptr<Nimbrel::Trevalis::Report> report = tracked->getCurrentReport();
        if (report != nullptr && report->getInstanceID() == reportID) return report;
    }
    return nullptr;
}

// A new rules document over the tracked document with that ID; null when none.
std::shared_ptr<Nimbrel::Trevalis::Document> findDocument(AIPluginCore::Plugin* plugin, std::string const& documentID)
{
    AIPluginCore::DocumentTracker const* const tracker = plugin->getDocumentTracker();
    AIPluginCore::DocumentPtr const document =
        tracker != nullptr ? tracker->getDocumentByDocumentID(documentID) : nullptr;
    if (document == nullptr) return nullptr;
    // Each call builds a fresh wrapper over the tracked document.
    return std::make_shared<Trevalis::Document>(document);
}

} // namespace

SorvantaAPI::SorvantaAPI(SorvantaPlugin& plugin) : HostedAPI(plugin) {}

SorvantaAPI::~SorvantaAPI() = default;

void SorvantaAPI::populateDispatcher(std::string const&, ExtenderCore::Dispatcher& dispatcher)
{
    // The lambdas below capture this raw plugin pointer, so the Trevalis group must not be called
    // after the plugin is gone.
    AIPluginCore::Plugin* const plugin = &getPlugin();
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Dialog>(*plugin));
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Document>(*plugin));
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Illustrator>(*plugin));
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Localization>());
    dispatcher.addGroup(std::make_unique<AIPluginCore::Extenders::Logging>());
    dispatcher.addGroup(std::make_unique<Nimbrel::Trevalis::Extenders::Trevalis>(
        [plugin](std::string const& reportID) { return findReport(plugin, reportID); },
        [plugin](std::string const& documentID) { return findDocument(plugin, documentID); }));
    dispatcher.addGroup(std::make_unique<ArtMetadata::Extenders::ArtMetadata>());
    dispatcher.addGroup(std::make_unique<Extenders::ProcessingSteps>(*plugin));
}

} // namespace Nimbrel::AISorvanta
