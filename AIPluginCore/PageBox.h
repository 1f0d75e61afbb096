// One named page box of an artboard ("media", "crop", "bleed", "trim" or "art") in millimetres, as stored in
// the document by other software (see Artboard::getPageBoxes) or derived from another box. A plain value.
#pragma once

#include <string>

namespace Nimbrel::AIPluginCore {

class PageBox {
public:
    // Corners 0; defined and visible.
    explicit PageBox(std::string const& name);
    // The given corners; defined and visible.
    PageBox(std::string const& name, double& x1, double& y1, double& x2, double& y2);

    std::string name;
    // Two opposite corners as stored.
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    // True when read from the document, false when derived.
    bool isDefined = true;
    // The stored visibility; true when not stored.
    bool isVisible = true;
};

} // namespace Nimbrel::AIPluginCore
