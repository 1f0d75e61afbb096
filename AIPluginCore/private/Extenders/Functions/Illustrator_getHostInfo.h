// The panel function illustrator.getHostInfo: what a panel needs to know about the host and the plug-in: the
// host's identifier and name, the languages selected for translation, the languages the plug-in's newest
// translation source offers, and the language the plug-in runs with. Takes no parameters and ignores any it
// is given; changes nothing.
#pragma once

#include "ExtenderCore/Function.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class Illustrator_getHostInfo : public ExtenderCore::Function {
public:
    Illustrator_getHostInfo();
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
