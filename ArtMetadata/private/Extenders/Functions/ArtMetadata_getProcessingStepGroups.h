// The panel function artMetadata.getProcessingStepGroups: every group of the catalogue, once each, in byte order.
// Reads the processing-step catalogue (loading it on first use) and changes nothing. Stateless.
#pragma once

#include "ExtenderCore/Function.h"

namespace Nimbrel::ArtMetadata::Extenders::Functions {

class ArtMetadata_getProcessingStepGroups : public ExtenderCore::Function {
public:
    ArtMetadata_getProcessingStepGroups();
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::ArtMetadata::Extenders::Functions
