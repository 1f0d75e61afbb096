// The panel function group "document": document.getColorants lists the colorants a tracked document uses.
// Borrows the plug-in, whose document tracker finds documents by ID; the plug-in must outlive the group's
// functions. Hand the group to a Dispatcher with addGroup.
#pragma once

#include "ExtenderCore/Group.h"

namespace Nimbrel::AIPluginCore {
class Plugin;
}

namespace Nimbrel::AIPluginCore::Extenders {

class Document : public ExtenderCore::Group {
public:
    // The group named "document" with getColorants.
    explicit Document(Plugin& plugin);
    ~Document() override;

    Plugin& getPlugin() const { return mPlugin; }

private:
    Plugin& mPlugin;
};

} // namespace Nimbrel::AIPluginCore::Extenders
