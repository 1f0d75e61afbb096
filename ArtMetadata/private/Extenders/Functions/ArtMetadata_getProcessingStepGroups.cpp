/*
 * Answers the query for every processing-step group by listing the distinct groups of the shared
 * catalogue as a JSON array under "groups".
 */
#include "ArtMetadata/private/Extenders/Functions/ArtMetadata_getProcessingStepGroups.h"

#include "ArtMetadata/InfoSet.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"

namespace Nimbrel::ArtMetadata::Extenders::Functions {

ArtMetadata_getProcessingStepGroups::ArtMetadata_getProcessingStepGroups()
    : Function("getProcessingStepGroups", "\nget all known processing step groups\n")
{
}

nlohmann::json ArtMetadata_getProcessingStepGroups::execute(nlohmann::json const& parameters,
                                                            ExtenderCore::Dispatcher const& dispatcher,
                                                            SystemCore::TaskFace const& taskFace)
{
    // The guard is built first so that its scope also covers the parameter check and any catalogue
    // load that the first getInstance call starts.
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);

    nlohmann::json groups = nlohmann::json::array();
    // getGroups returns a std::set, so the array is sorted and holds each group once; an empty
    // catalogue gives {"groups": []}.
    for (std::string const& group : ProcessingSteps::InfoSet::getInstance().getGroups()) groups.push_back(group);
    return {{"groups", std::move(groups)}};
}

} // namespace Nimbrel::ArtMetadata::Extenders::Functions
