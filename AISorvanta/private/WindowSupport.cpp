/*
 * Implements the helpers shared by the panel windows: a notifier that forwards host events as
 * model changes, message helpers, tolerant JSON text readers, and the check of which document a
 * window may act on. addError and reportUnknownChange build on addMessage, and checkTarget builds
 * on currentDocument.
 */
#include "AISorvanta/private/WindowSupport.h"

#include "AIPluginCore/DocumentTracker.h"
#include "AISorvanta/Logging.h"
#include "HostSDK/AIDocumentSuite.h"
#include "SystemCore/StatusMessageCollector.h"

#include <utility>

namespace Nimbrel::AISorvanta::WindowSupport {

ChangeNotifier::ChangeNotifier(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message,
                               std::string const& name, std::string const& type,
                               AIPluginCore::DialogController& window, std::string change)
    : Notifier(plugin, message, name, type), mWindow(window), mChange(std::move(change))
{
}

ASErr ChangeNotifier::notify(AINotifierMessage const& /*message*/)
{
    // Skipped entirely while the window is not ready; the change is sent with null parameters and
    // a default task face, and its result is dropped.
    if (mWindow.isWindowReady()) mWindow.changeModel(mChange, nlohmann::json(), SystemCore::TaskFace());
    // Always answers kNoErr, whether or not the window got the change.
    return kNoErr;
}

void addError(SystemCore::TaskFace const& taskFace, std::string const& type, std::string const& key,
              std::string const& argument)
{
    // The single argument becomes the one-element list, so it fills %0.
    addMessage(taskFace, SystemCore::StatusMessage::kError, type, key, {argument});
}

void addMessage(SystemCore::TaskFace const& taskFace, SystemCore::StatusMessage::Severity severity,
                std::string const& type, std::string const& key, std::vector<std::string> const& arguments)
{
    // The message is added when the composed text is released, at the end of this block.
    auto const message = taskFace.getStatusMessageCollector()->addLocalizableMessage(severity, type, key, kLoggerName);
    // Arguments are added in order, so the first fills %0, the second %1, and so on.
    for (std::string const& argument : arguments) message->add(argument);
}

void reportUnknownChange(std::string const& change, SystemCore::TaskFace const& taskFace)
{
    // Logs first, then adds the user-facing error with the change name as %0.
    NIMBREL_LOG_DEBUG(getLogger(), "Unknown change " << change);
    addError(taskFace, "Unknown change", "Unknown change %0", change);
}

std::string text(nlohmann::json const& object, char const* key)
{
    // A non-object such as an array or a null yields "" instead of throwing.
    if (!object.is_object()) return {};
    auto const found = object.find(key);
    if (found == object.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

std::string text(nlohmann::json const& object, char const* outer, char const* key)
{
    if (!object.is_object()) return {};
    auto const found = object.find(outer);
    // A missing outer key yields ""; an outer value that is not an object reaches the first
    // overload and also yields "".
    return found == object.end() ? std::string() : text(*found, key);
}

AIPluginCore::DocumentPtr currentDocument(AIPluginCore::Plugin& plugin)
{
    AIPluginCore::DocumentTracker* const tracker = plugin.getDocumentTracker();
    AIDocumentHandle current = nullptr;
    // Short-circuits in order: no tracker, a failed host call, or no current document each give
    // null without touching the tracker.
    if (tracker == nullptr || sAIDocument->GetDocument(&current) != kNoErr || current == nullptr) return nullptr;
    // Only a tracked document: the one the host is closing right now has left the tracker and must not come
    // back into it.
    for (AIPluginCore::DocumentPtr const& document : tracker->getDocuments())
        if (document->getAIDocumentHandle() == current) return document;
    // The host has a current document, but it is not among the tracked ones.
    return nullptr;
}

Target checkTarget(AIPluginCore::Plugin& plugin, AIPluginCore::DocumentPtr const& document,
                   SystemCore::TaskFace const& taskFace)
{
    // Documents are compared by pointer, so both sides must come from the same tracker.
    AIPluginCore::DocumentPtr const current = currentDocument(plugin);
    // Either side missing gives kNoDocument without adding any message.
    if (current == nullptr || document == nullptr) return Target::kNoDocument;
    if (current == document) return Target::kCurrent;
    NIMBREL_LOG_DEBUG(getLogger(), "Document " << document->getID() << " is not the current document");
    addError(taskFace, "Document not current", "Document %0 is not the current document", document->getID());
    return Target::kNotCurrent;
}

} // namespace Nimbrel::AISorvanta::WindowSupport
