// The panel function artMetadata.getProcessingStepInfo: the definition of one group and type, or an empty object.
// Reads the processing-step catalogue (loading it on first use) and changes nothing. Stateless.
#pragma once

#include "ExtenderCore/Function.h"

namespace Nimbrel::ArtMetadata::Extenders::Functions {

class ArtMetadata_getProcessingStepInfo : public ExtenderCore::Function {
public:
    ArtMetadata_getProcessingStepInfo();
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::ArtMetadata::Extenders::Functions
