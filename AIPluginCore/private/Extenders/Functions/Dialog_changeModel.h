// The panel function dialog.changeModel: applies a named change with its parameters to a dialog's model
// (DialogController::changeModel). Fails with "Execution Failure" when no dialog has the ID (with the message
// "Dialog %0 not found") or when the dialog refuses the change. Borrows the plug-in.
#pragma once

#include "AIPluginCore/private/Extenders/Functions/DialogFunction.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class Dialog_changeModel : public DialogFunction {
public:
    explicit Dialog_changeModel(Plugin& plugin);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
