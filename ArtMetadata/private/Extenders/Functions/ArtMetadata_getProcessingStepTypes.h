// The panel function artMetadata.getProcessingStepTypes: the types of the catalogue's definitions of one group, once each, in byte order.
// Reads the processing-step catalogue (loading it on first use) and changes nothing. Stateless.
#pragma once

#include "ExtenderCore/Function.h"

namespace Nimbrel::ArtMetadata::Extenders::Functions {

class ArtMetadata_getProcessingStepTypes : public ExtenderCore::Function {
public:
    ArtMetadata_getProcessingStepTypes();
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::ArtMetadata::Extenders::Functions
