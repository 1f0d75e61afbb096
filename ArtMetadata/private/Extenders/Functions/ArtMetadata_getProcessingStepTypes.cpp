/*
 * Answers the query for the types of one group. It collects the type of each catalogue definition
 * whose group equals the "group" parameter and returns them as a JSON array under "types".
 */
#include "ArtMetadata/private/Extenders/Functions/ArtMetadata_getProcessingStepTypes.h"

#include "ArtMetadata/InfoSet.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"

#include <set>

namespace Nimbrel::ArtMetadata::Extenders::Functions {

ArtMetadata_getProcessingStepTypes::ArtMetadata_getProcessingStepTypes()
    : Function("getProcessingStepTypes", "\nget all known processing steps for a group\n")
{
    addSignature("string group", "");
}

nlohmann::json ArtMetadata_getProcessingStepTypes::execute(nlohmann::json const& parameters,
                                                           ExtenderCore::Dispatcher const& dispatcher,
                                                           SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    std::string const group = getStringParameter(parameters, "group");

    // An untyped definition contributes the empty type.
    std::set<std::string> types;
    // getTypes returns copies in catalogue order; the set sorts them by byte and drops repeats.
    for (ProcessingSteps::Info const& info : ProcessingSteps::InfoSet::getInstance().getTypes(group))
        types.insert(info.getType());
    nlohmann::json result = nlohmann::json::array();
    // An unknown group yields {"types": []}, and a group of untyped definitions yields {"types":
    // [""]}.
    for (std::string const& type : types) result.push_back(type);
    return {{"types", std::move(result)}};
}

} // namespace Nimbrel::ArtMetadata::Extenders::Functions
