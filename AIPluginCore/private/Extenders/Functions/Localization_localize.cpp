/*
 * Answers a panel's request for one translated key: execute reads keyword, context and the
 * optional parameters array and hands them to the static localize, which turns each parameter into
 * text and asks the LocalizationManager singleton for the translation. The answer comes back as
 * {"localized": text}. localize and throwWrongType are static so that localizeMany can run the
 * same conversion and the same error reporting for each of its requests.
 */
#include "AIPluginCore/private/Extenders/Functions/Localization_localize.h"

#include "AIPluginCore/Logging.h"
#include "ExtenderCore/Exceptions.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/LocalizationSetup.h"
#include "SystemCore/Progress.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"

#include <vector>

namespace Nimbrel::AIPluginCore::Extenders::Functions {

// The long description text is the function's documentation as passed to Function; it does not
// affect how the call runs.
Localization_localize::Localization_localize()
    : Function("localize",
               "\n"
               "@brief get the localized text for the specified keyword\n"
               "@description get the localized text for the specified keyword (in a certain context) optionally "
               "replacing in the localized result\n"
               "\t\tthe specified parameters. The localization will be done for the language of the current user.\n"
               "@param keyword specifies the text to localize (that is the key that will be used to do a look-up "
               "in the localization\n"
               "\t\tdata)\n"
               "@param context selects a sub set of all the localizable data. As such, you do not need to prefix "
               "your text with unique\n"
               "\t\tparts to make sure that it is unique globally\n"
               "@param parameters is an array of strings, numbers and/or booleans. It specifies the parameters "
               "that might be replaced in the localized string. If that localized string contains\n"
               "\t\te.g. %0, then all those occurences of %0 will be replaced by the first parameter in this list.\n"
               "@return\treturns the localized string\n")
{
    // "parameters" may be left out; execute then supplies an empty array, so the key is translated
    // with no arguments.
    addSignature("string keyword, string context, optional array parameters", "");
}

nlohmann::json Localization_localize::execute(nlohmann::json const& parameters,
                                              ExtenderCore::Dispatcher const& dispatcher,
                                              SystemCore::TaskFace const& taskFace)
{
    // Constructed first so the progress stays guarded for the whole call, including the parameter
    // check and the lookup.
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    nlohmann::json result = nlohmann::json::object();
    // For example, {"keyword": "Hello", "context": "panel"} is translated with no arguments and
    // answered as {"localized": <translation>}.
    result["localized"] = localize(getStringParameter(parameters, "keyword"),
                                   getStringParameter(parameters, "context"),
                                   getJSONParameter(parameters, "parameters", nlohmann::json::array()), taskFace);
    return result;
}

std::string Localization_localize::localize(std::string const& keyword, std::string const& context,
                                            nlohmann::json const& parameters, SystemCore::TaskFace const& taskFace)
{
    // The type is checked here rather than in execute because localizeMany passes per-element
    // values that checkParameters never saw.
    if (!parameters.is_array()) throwWrongType("parameters", taskFace);
    auto& manager = SystemCore::LocalizationManager::getInstance();
    std::vector<std::string> arguments;
    arguments.reserve(parameters.size());
    for (auto const& parameter : parameters) {
        // Numbers use their JSON text, so 3 gives "3" and 2.5 gives "2.5". Booleans are translated
        // in the plug-in's own kLoggerName context, not in the caller's.
        if (parameter.is_number())
            arguments.push_back(parameter.dump());
        else if (parameter.is_string())
            arguments.push_back(parameter.get<std::string>());
        else if (parameter.is_boolean())
            arguments.push_back(manager.localize(parameter.get<bool>() ? "true" : "false",
                                                 SystemCore::LocalizationSetup(kLoggerName)));
        else
            arguments.push_back("???");
    }
    // The caller's context chooses which subset of the translations is searched for the keyword.
    return manager.localize(keyword, arguments, SystemCore::LocalizationSetup(context));
}

void Localization_localize::throwWrongType(std::string const& name, SystemCore::TaskFace const& taskFace)
{
    // The message is added before throwing, so the task face holds the error even though the
    // exception ends the call; add(name) fills %0 of the message.
    taskFace.getStatusMessageCollector()
        ->addLocalizableMessage(SystemCore::StatusMessage::kError, "Parameter has wrong type",
                                "Parameter %0 has wrong type", kLoggerName)
        ->add(name);
    // For example, a "parameters" that is not an array ends the call with "Wrong Type:
    // parameters".
    throw ExtenderCore::Exceptions::ParameterError("Wrong Type: " + name);
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
