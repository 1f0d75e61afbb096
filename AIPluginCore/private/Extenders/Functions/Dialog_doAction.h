// The panel function dialog.doAction: runs a named action with its parameters on a dialog
// (DialogController::doAction). Fails as dialog.changeModel does. Borrows the plug-in.
#pragma once

#include "AIPluginCore/private/Extenders/Functions/DialogFunction.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class Dialog_doAction : public DialogFunction {
public:
    explicit Dialog_doAction(Plugin& plugin);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
