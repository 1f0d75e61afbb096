// The panel function group "artMetadata": lets the panels read the processing-step catalogue (InfoSet).
// Its functions are artMetadata.getProcessingStepGroups, artMetadata.getProcessingStepInfo and
// artMetadata.getProcessingStepTypes; they only read the catalogue, which loads on their first call. Hand the
// group to a Dispatcher with addGroup.
#pragma once

#include "ExtenderCore/Group.h"

namespace Nimbrel::ArtMetadata::Extenders {

class ArtMetadata : public ExtenderCore::Group {
public:
    // The group named "artMetadata" with its three functions.
    ArtMetadata();
    ~ArtMetadata() override;
};

} // namespace Nimbrel::ArtMetadata::Extenders
