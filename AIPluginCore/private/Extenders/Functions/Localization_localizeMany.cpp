/*
 * Answers several translation requests in one call: each element of localizeThis goes through
 * Localization_localize::localize and its string is appended to an array, in request order,
 * answered as {"localized": [...]}. Errors use the same wrong-type message and exception as the
 * single-key function.
 */
#include "AIPluginCore/private/Extenders/Functions/Localization_localizeMany.h"

#include "AIPluginCore/private/Extenders/Functions/Localization_localize.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

Localization_localizeMany::Localization_localizeMany()
    : Function("localizeMany",
               "\n"
               "@brief get the localized text for the specified keywords\n"
               "@description get the localized text for the specified keywords (in a certain context) optionally "
               "replacing in the localized result\n"
               "\t\tthe specified parameters. The localization will be done for the language of the current user.\n"
               "@param localizeThis specifies an array of objects, each containing a keyword, a context and "
               "optionally parameters.\n"
               "\t\tsee 'localize' for more info on the correct values of keyword, context and parameters\n"
               "@return\treturns the localized strings, in the same order as the incoming array\n")
{
    addSignature("array localizeThis", "");
}

nlohmann::json Localization_localizeMany::execute(nlohmann::json const& parameters,
                                                  ExtenderCore::Dispatcher const& dispatcher,
                                                  SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    // The array is built up front; a failing element throws out of execute, so no partial list is
    // ever returned.
    nlohmann::json result{{"localized", nlohmann::json::array()}};
    auto const& requests = getJSONParameter(parameters, "localizeThis");
    // Both a non-array localizeThis and a non-object element are reported under the name
    // "localizeThis", without the element's position.
    if (!requests.is_array()) Localization_localize::throwWrongType("localizeThis", taskFace);
    for (auto const& request : requests) {
        if (!request.is_object()) Localization_localize::throwWrongType("localizeThis", taskFace);
        // Only a missing "parameters" defaults to an empty array; an explicit null is passed on
        // and fails in localize as "parameters" of the wrong type.
        auto const found = request.find("parameters");
        result["localized"].push_back(Localization_localize::localize(
            getStringParameter(request, "keyword"), getStringParameter(request, "context"),
            found == request.end() ? nlohmann::json::array() : *found, taskFace));
    }
    return result;
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
