/*
 * Builds the extender group "artMetadata" and registers its three read-only queries of the
 * processing-step catalogue, so each is called as artMetadata.<function name>.
 */
#include "ArtMetadata/Extenders/ArtMetadata.h"

#include "ArtMetadata/private/Extenders/Functions/ArtMetadata_getProcessingStepGroups.h"
#include "ArtMetadata/private/Extenders/Functions/ArtMetadata_getProcessingStepInfo.h"
#include "ArtMetadata/private/Extenders/Functions/ArtMetadata_getProcessingStepTypes.h"

#include <memory>

namespace Nimbrel::ArtMetadata::Extenders {

ArtMetadata::ArtMetadata() : ExtenderCore::Group("artMetadata")
{
    // Each function object is handed over by unique_ptr, so the group owns it.
    addFunction(std::make_unique<Functions::ArtMetadata_getProcessingStepGroups>());
    addFunction(std::make_unique<Functions::ArtMetadata_getProcessingStepInfo>());
    addFunction(std::make_unique<Functions::ArtMetadata_getProcessingStepTypes>());
}

ArtMetadata::~ArtMetadata() = default;

} // namespace Nimbrel::ArtMetadata::Extenders
