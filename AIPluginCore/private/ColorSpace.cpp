/*
 * Lists the inks a host colour space prints with: black for gray, the four process inks for RGB
 * and CMYK, and each non-empty component name for separation and DeviceN spaces. Other families
 * add nothing. An ai::Error stops the listing and keeps the names gathered so far.
 */
#include "AIPluginCore/ColorSpace.h"

#include "AIPluginCore/Colorant.h"

namespace Nimbrel::AIPluginCore {

std::set<std::string> ColorSpace::getColorants() const
{
    std::set<std::string> names;
    insertColorants(names);
    return names;
}

void ColorSpace::insertColorants(std::set<std::string>& names) const
{
    try {
        switch (mSpace.GetFamily()) {
        case ai::ColorSpace::kGray: names.insert(kBlack); break;
        case ai::ColorSpace::kRGB:
        case ai::ColorSpace::kCMYK:
            for (auto const process : kProcessColorantNames) names.insert(std::string(process));
            break;
        case ai::ColorSpace::kSeparation:
        case ai::ColorSpace::kDeviceN:
            for (int i = 0, count = mSpace.NumColorComponents(); i < count; ++i) {
                std::string const name = mSpace.NthColorant(i).as_UTF8();
                if (!name.empty()) names.insert(name);
            }
            break;
        default: break;
        }
    } catch (ai::Error const&) {
    }
}

} // namespace Nimbrel::AIPluginCore
