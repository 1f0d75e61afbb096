// The panel function dialog.getModel: {"model": the dialog's model}. Fails with "Execution Failure" (and the
// message "Dialog %0 not found") when no dialog has the ID. Borrows the plug-in.
#pragma once

#include "AIPluginCore/private/Extenders/Functions/DialogFunction.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class Dialog_getModel : public DialogFunction {
public:
    explicit Dialog_getModel(Plugin& plugin);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
