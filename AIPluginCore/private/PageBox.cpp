/*
 * Holds a name and four coordinates, the second constructor copying them from the given
 * references.
 */
#include "AIPluginCore/PageBox.h"

namespace Nimbrel::AIPluginCore {

PageBox::PageBox(std::string const& name) : name(name) {}

PageBox::PageBox(std::string const& name, double& x1, double& y1, double& x2, double& y2)
    : name(name), x1(x1), y1(y1), x2(x2), y2(y2)
{
}

} // namespace Nimbrel::AIPluginCore
