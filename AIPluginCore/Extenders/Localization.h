// The panel function group "localization": lets the panels translate their texts in a context of their own,
// for the languages the plug-in runs with. Its functions are localization.localize and
// localization.localizeMany; they only read the translations. Hand the group to a Dispatcher with addGroup.
#pragma once

#include "ExtenderCore/Group.h"

namespace Nimbrel::AIPluginCore::Extenders {

class Localization : public ExtenderCore::Group {
public:
    // The group named "localization" with its two functions.
    Localization();
    ~Localization() override;
};

} // namespace Nimbrel::AIPluginCore::Extenders
