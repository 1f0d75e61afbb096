// The panel function group "illustrator": tells the panels about the host and the plug-in
// (illustrator.getHostInfo), gives them the generated script through which they call the plug-in's panel
// functions (illustrator.getJavaScriptWrapper), and shows status messages to the user through the plug-in's own
// task face (illustrator.showStatusMessages). Borrows the plug-in, which must outlive the group's functions.
// Hand the group to a Dispatcher with addGroup.
#pragma once

#include "ExtenderCore/Group.h"

namespace Nimbrel::AIPluginCore {
class Plugin;
}

namespace Nimbrel::AIPluginCore::Extenders {

class Illustrator : public ExtenderCore::Group {
public:
    // The group named "illustrator" with its three functions.
    explicit Illustrator(Plugin& plugin);
    ~Illustrator() override;

    Plugin& getPlugin() const { return mPlugin; }

private:
    Plugin& mPlugin;
};

} // namespace Nimbrel::AIPluginCore::Extenders
