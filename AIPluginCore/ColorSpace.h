// The colorants of a host colour space (the colour space of an image).
// Holds one reference to the host's space for as long as it lives. Nothing throws: a host failure ends the
// listing with the names found so far.
// Host main thread only.
#pragma once

#include "HostSDK/AIColorSpace.h"

#include <set>
#include <string>

namespace Nimbrel::AIPluginCore {

class ColorSpace {
public:
    explicit ColorSpace(ai::ColorSpace const& space) : mSpace(space) {}

    // Grey: "Black"; RGB and CMYK: the four process inks; separation and DeviceN: the names of the space's
    // colorants, leaving out empty ones; Lab, indexed and other spaces: nothing. In byte order.
    std::set<std::string> getColorants() const;
    void insertColorants(std::set<std::string>& names) const;

private:
    ai::ColorSpace mSpace;
};

} // namespace Nimbrel::AIPluginCore
