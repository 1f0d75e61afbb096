// The panel function group "dialog": a panel reads and drives the model of its dialog (DialogController) by
// the dialog's ID: dialog.changeModel, dialog.doAction, dialog.getModel. Borrows the plug-in, which must
// outlive the group's functions. Hand the group to a Dispatcher with addGroup.
#pragma once

#include "ExtenderCore/Group.h"

namespace Nimbrel::AIPluginCore {
class Plugin;
}

namespace Nimbrel::AIPluginCore::Extenders {

class Dialog : public ExtenderCore::Group {
public:
    // The group named "dialog" with changeModel, doAction and getModel, in this order.
    explicit Dialog(Plugin& plugin);
    ~Dialog() override;

    Plugin& getPlugin() const { return mPlugin; }

private:
    Plugin& mPlugin;
};

} // namespace Nimbrel::AIPluginCore::Extenders
