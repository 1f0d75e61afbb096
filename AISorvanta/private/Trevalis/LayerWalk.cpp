/*
 * Provides the helpers shared by the fix actions. One reaches the current host document, or fails
 * with a status message and an exception. Two walk art with a check-and-act visitor limited by a
 * layer filter, and one localizes a description. The two walks build their visitor the same way
 * and differ only in the filter: one matches layers by name, the other matches one given layer.
 */
#include "AISorvanta/private/Trevalis/LayerWalk.h"

#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/LayerByNameVisitorFilter.h"
#include "AIPluginCore/LayerVisitorFilter.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/TrevalisDocument.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/LocalizationSetup.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/Localization.h"

namespace Nimbrel::AISorvanta::Trevalis {
namespace {

// Adds an error message (in the plug-in's context) with `argument`, when not empty, as "%0" and throws `text`.
[[noreturn]] void fail(SystemCore::TaskFace const& taskFace, std::string const& type, std::string const& key,
                       std::string const& argument, std::string const& text)
{
    {
        // The message is added when the last reference to the composed text goes, at the end of this block.
        auto const message = taskFace.getStatusMessageCollector()->addLocalizableMessage(
            SystemCore::StatusMessage::kError, type, key, kLoggerName);
        // An empty argument adds no %0, which is why the not-found case passes an empty string.
        if (!argument.empty()) message->add(argument);
    }
    // Thrown only after the block, so the message is already in the collector when a caller
    // catches the exception.
    throw AIPluginCore::Exceptions::Exception(text);
}

} // namespace

AIPluginCore::DocumentPtr currentHostDocument(Nimbrel::Trevalis::Document& document,
                                              SystemCore::TaskFace const& taskFace, std::string const& operation)
{
    // A document of any class other than the plug-in's Document gets no host and falls into the
    // not-found case.
    auto const* const rules = dynamic_cast<Document const*>(&document);
    AIPluginCore::DocumentPtr host = rules != nullptr ? rules->getHostDocument() : nullptr;
    // A host document without a host document handle counts as missing as well.
    if (!host || host->getAIDocumentHandle() == nullptr)
        fail(taskFace, "Document not found", "No document to work on", "", "No document to work on");
    // Checked only after the not-found tests, so a missing document is never reported as not
    // current.
    if (!host->checkIfCurrentDocument(operation, true)) {
        std::string const id = host->getID();
        fail(taskFace, "Document not current", "Document %0 is not the current document", id,
             "Document " + id + " is not the current document");
    }
    return host;
}

void walkLayersNamed(AIPluginCore::DocumentPtr& hostDocument, std::string const& layerName,
                     std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
                     std::unique_ptr<AIPluginCore::Visitors::Actors::ArtActor> actor)
{
    // The visitor owns the checker, the actor and the name filter for the length of this one walk.
    AIPluginCore::Visitors::CheckAndActArtVisitor visitor(
        std::move(checker), std::move(actor), std::make_unique<AIPluginCore::Visitors::LayerByNameVisitorFilter>(layerName));
    hostDocument->acceptArtVisitor(hostDocument, visitor);
}

void walkLayer(AIPluginCore::DocumentPtr& hostDocument, AIPluginCore::Layer const& layer,
               std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
               std::unique_ptr<AIPluginCore::Visitors::Actors::ArtActor> actor)
{
    // This filter is built from the given layer itself rather than its name, so other layers of
    // the same name are not walked.
    AIPluginCore::Visitors::CheckAndActArtVisitor visitor(
        std::move(checker), std::move(actor), std::make_unique<AIPluginCore::Visitors::LayerVisitorFilter>(layer));
    hostDocument->acceptArtVisitor(hostDocument, visitor);
}

std::string describeWithColorant(std::string const& type, std::string const& layerName, std::string const& colorant)
{
    // A new LocalizationSetup is built on each call from the framework's context string.
    return SystemCore::LocalizationManager::getInstance().localize(
        type, {layerName, colorant},
        SystemCore::LocalizationSetup(std::string(Nimbrel::Trevalis::kLocalizationContext)));
}

} // namespace Nimbrel::AISorvanta::Trevalis
