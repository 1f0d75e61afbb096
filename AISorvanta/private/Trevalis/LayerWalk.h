// What the fix actions and selectors share: reaching the host document through the plug-in's rules document,
// refusing any document that is not the host's current one, walking every layer of one name, or one layer, with a
// checker and an actor, and describing themselves with a layer name and a colorant.
#pragma once

#include "AIPluginCore/ArtActor.h"
#include "AIPluginCore/ArtChecker.h"
#include "AIPluginCore/Document.h"

#include <memory>
#include <string>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::Trevalis {
class Document;
}

namespace Nimbrel::AISorvanta::Trevalis {

// The host document of `document` (the plug-in's rules document), when it is the host's current document.
// Otherwise adds an error message to the task face's collector (context "com.nimbrel.aisorvanta") and throws
// AIPluginCore::Exceptions::Exception with its English text:
// - type "Document not current", key "Document %0 is not the current document" with the document ID, for
//   another host document;
// - type "Document not found", key "No document to work on", when `document` is not the plug-in's rules
//   document or has no host document.
// `operation` names the caller in the log.
AIPluginCore::DocumentPtr currentHostDocument(Nimbrel::Trevalis::Document& document,
                                              SystemCore::TaskFace const& taskFace, std::string const& operation);

// Walks every layer of `hostDocument` named `layerName` byte for byte with a check-and-act visitor made of
// `checker` and `actor`. Errors of the walk climb unchanged.
void walkLayersNamed(AIPluginCore::DocumentPtr& hostDocument, std::string const& layerName,
                     std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
                     std::unique_ptr<AIPluginCore::Visitors::Actors::ArtActor> actor);

// Walks the one layer `layer` of `hostDocument` (by its host handle) likewise.
void walkLayer(AIPluginCore::DocumentPtr& hostDocument, AIPluginCore::Layer const& layer,
               std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
               std::unique_ptr<AIPluginCore::Visitors::Actors::ArtActor> actor);

// `type` translated in the rules framework's context with `layerName` as "%0" and `colorant` as "%1".
std::string describeWithColorant(std::string const& type, std::string const& layerName, std::string const& colorant);

} // namespace Nimbrel::AISorvanta::Trevalis
