// What the plug-in's two panel windows share: the notifier that forwards a host event to a window as a model
// change, the messages they give, reading texts from a model that may lack keys, and the check of which
// document a change or an action may act on. Host main thread only.
#pragma once

#include "AIPluginCore/DialogController.h"
#include "AIPluginCore/Document.h"
#include "AIPluginCore/Notifier.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/TaskFace.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::WindowSupport {

// A host notifier that, while the window's panel is ready, sends the window `change` with null parameters and
// a default task face; the window's answer is ignored. Always answers 0. Borrows the window, which owns it.
class ChangeNotifier : public AIPluginCore::Notifier {
public:
    ChangeNotifier(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message, std::string const& name,
                   std::string const& type, AIPluginCore::DialogController& window, std::string change);
    ASErr notify(AINotifierMessage const& message) override;

private:
    AIPluginCore::DialogController& mWindow;
    std::string mChange;
};

// What a window's notifier registers: its registration name, the host's notifier type, and the change it sends.
struct NotifierRegistration {
    char const* name;
    char const* type;
    char const* change;
};

// A ChangeNotifier whose class fixes its registration.
template <NotifierRegistration const& registration>
class RegisteredNotifier : public ChangeNotifier {
public:
    RegisteredNotifier(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message,
                       AIPluginCore::DialogController& window)
        : ChangeNotifier(plugin, message, registration.name, registration.type, window, registration.change)
    {
    }
};

// Adds an error message with `type` and `key` (context "com.nimbrel.aisorvanta") and %0 = `argument`. The
// post-processing of saved files gives its messages this way too.
void addError(SystemCore::TaskFace const& taskFace, std::string const& type, std::string const& key,
              std::string const& argument);
// Adds a message of `severity` likewise, with the arguments as "%0", "%1", ... in order.
void addMessage(SystemCore::TaskFace const& taskFace, SystemCore::StatusMessage::Severity severity,
                std::string const& type, std::string const& key, std::vector<std::string> const& arguments);
// Logs "Unknown change <name>" at DEBUG and adds the error message "Unknown change %0".
void reportUnknownChange(std::string const& change, SystemCore::TaskFace const& taskFace);

// The text at `object`[`key`]; "" when `object` is no JSON object, the key is missing or holds no text.
std::string text(nlohmann::json const& object, char const* key);
// The same one level down: `object`[`outer`][`key`].
std::string text(nlohmann::json const& object, char const* outer, char const* key);

// The tracked document that is the host's current document; null when there is none, no tracker, or the host's
// current document is not tracked (it is being closed).
AIPluginCore::DocumentPtr currentDocument(AIPluginCore::Plugin& plugin);

// Whether a window whose model was built from `document` may act on it now.
enum class Target {
    kNoDocument, // no current document, or the model was built without one: answer without change
    kCurrent,    // `document` is the current document
    kNotCurrent, // another document is current: refused, the message "Document %0 is not the current
                 // document" has been added
};
Target checkTarget(AIPluginCore::Plugin& plugin, AIPluginCore::DocumentPtr const& document,
                   SystemCore::TaskFace const& taskFace);

} // namespace Nimbrel::AISorvanta::WindowSupport
