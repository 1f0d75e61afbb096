#include "AIPluginCore/private/Extenders/Functions/Illustrator_showStatusMessages.h"

#include "AIPluginCore/Plugin.h"
#include "ExtenderCore/Exceptions.h"
#include "SystemCore/Progress.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/StringFormattable.h"
#include "SystemCore/TaskFace.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
    static char const* const kNames[] = {"fatal", "severe", "error", "warning", "info", "verbose"};
    auto const name = std::find(std::begin(kNames), std::end(kNames), found->get<std::string>());
    return name == std::end(kNames) ? StatusMessage::kFatal
                                    : static_cast<StatusMessage::Severity>(name - std::begin(kNames));
}

// Messages the user is to see, shown as one: the gravest severity, the first one's type, every description on
// a line of its own.
class AlertBatch {
public:
    explicit AlertBatch(std::shared_ptr<SystemCore::StatusMessageCollector> collector) : mCollector(std::move(collector)) {}

    void add(SystemCore::StatusMessagePtr message) { mMessages.push_back(std::move(message)); }

    void show()
    {
        if (mMessages.empty()) return;
        if (mMessages.size() == 1) {
            mCollector->addMessage(mMessages.front());
        } else {
            auto severity = mMessages.front()->getSeverity();
            std::string text;
            for (auto const& message : mMessages) {
                severity = std::min(severity, message->getSeverity());
                text += (text.empty() ? "" : "\n") + message->getDescription();
            }
            mCollector->addMessage(std::make_shared<StatusMessage>(
                severity, mMessages.front()->getType(), std::make_shared<SystemCore::StringFormattable>(text)));
        }
        mMessages.clear();
    }

private:
    std::shared_ptr<SystemCore::StatusMessageCollector> mCollector;
    std::vector<SystemCore::StatusMessagePtr> mMessages;
};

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

    auto const collector = mPlugin.getTaskFace().getStatusMessageCollector();
    AlertBatch alerts(collector);
    for (auto const& element : messages) {
        if (!element.is_object() && !element.is_null()) {
            alerts.show();
            throw ExtenderCore::Exceptions::ParameterError("messages");
        }
        // A null element reads as an empty object.
        std::string description = textMember(element, "description");
        std::string const type = textMember(element, "type");
        auto const severity = severityMember(element);
        if (description.empty()) description = type;
        auto message = std::make_shared<StatusMessage>(severity, type,
                                                       std::make_shared<SystemCore::StringFormattable>(description));
        if (severity <= StatusMessage::kError)
            alerts.add(std::move(message));
        else
            collector->addMessage(std::move(message));
    }
    alerts.show();
    return nlohmann::json::object();
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
