/*
 * Answers the query for one processing-step definition. It checks the parameters, reads "group"
 * and "type", looks the pair up in the shared catalogue and describes the match as a JSON object
 * under "info".
 */
#include "ArtMetadata/private/Extenders/Functions/ArtMetadata_getProcessingStepInfo.h"

#include "ArtMetadata/InfoSet.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"

namespace Nimbrel::ArtMetadata::Extenders::Functions {

ArtMetadata_getProcessingStepInfo::ArtMetadata_getProcessingStepInfo()
    : Function("getProcessingStepInfo", "\nget information for a processing step.\n")
{
    addSignature("string group, string type", "");
}

nlohmann::json ArtMetadata_getProcessingStepInfo::execute(nlohmann::json const& parameters,
                                                          ExtenderCore::Dispatcher const& dispatcher,
                                                          SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    std::string const group = getStringParameter(parameters, "group");
    std::string const type = getStringParameter(parameters, "type");

    using ProcessingSteps::Info;
    // Both strings must match exactly; an untyped definition is found with type "".
    Info const* const info = ProcessingSteps::InfoSet::getInstance().getInfo(group, type);
    // An unknown pair is not an error: the answer is an empty object with no "info" member.
    if (info == nullptr) return nlohmann::json::object();

    nlohmann::json described = {
        {"group", info->getGroup()},
        {"type", info->getType()},
        {"printing", info->getIsPrinting()},
        {"defaultType", info->getIsDefaultType()},
        {"artPositioning", Info::artPositioningToString(info->getArtPositioning())},
        {"artTypes", Info::artTypesToString(info->getArtTypes())},
    };
    // "colorant" is left out rather than sent as "" when the definition has none, so a caller
    // tests for the member, not for an empty value.
    if (!info->getColorant().empty()) described["colorant"] = info->getColorant();
    return {{"info", std::move(described)}};
}

} // namespace Nimbrel::ArtMetadata::Extenders::Functions
