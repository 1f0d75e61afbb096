#include "AIPluginCore/private/Extenders/Functions/Illustrator_showStatusMessages.h"

#include "AIPluginCore/Plugin.h"
#include "ExtenderCore/Exceptions.h"
#include "SystemCore/Progress.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/StringFormattable.h"
#include "SystemCore/TaskFace.h"

#include <memory>
#include <string>

namespace Nimbrel::AIPluginCore::Extenders::Functions {
namespace {

using SystemCore::StatusMessage;

std::string textMember(nlohmann::json const& element, char const* name)
{
    auto const found = element.find(name);
    return found != element.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A severity name; any other text is fatal, a missing or non-text severity is info.
StatusMessage::Severity severityMember(nlohmann::json const& element)
{
    auto const found = element.find("severity");
    if (found == element.end() || !found->is_string()) return StatusMessage::kInfo;
    return found->get<StatusMessage::Severity>();
}

} // namespace

Illustrator_showStatusMessages::Illustrator_showStatusMessages(Plugin& plugin)
    : Function("showStatusMessages", "\nAdd a message that should be displayed to the user.\n"), mPlugin(plugin)
{
    addSignature("array messages", "");
}

nlohmann::json Illustrator_showStatusMessages::execute(nlohmann::json const& parameters,
                                                       ExtenderCore::Dispatcher const& dispatcher,
                                                       SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    auto const& messages = getJSONParameter(parameters, "messages");
    if (!messages.is_array()) throw ExtenderCore::Exceptions::ParameterError("messages");

    // Each message reaches the plug-in's collector as it is read, so those before an element that is no
    // message have been shown when the call fails.
    auto const collector = mPlugin.getTaskFace().getStatusMessageCollector();
    for (auto const& element : messages) {
        if (!element.is_object() && !element.is_null()) throw ExtenderCore::Exceptions::ParameterError("messages");
        // A null element reads as an empty object.
        std::string description = textMember(element, "description");
        std::string const type = textMember(element, "type");
        if (description.empty()) description = type;
        collector->addMessage(std::make_shared<StatusMessage>(
            severityMember(element), type, std::make_shared<SystemCore::StringFormattable>(description)));
    }
    return nlohmann::json::object();
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
