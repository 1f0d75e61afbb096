// One artboard of the current document by its index in the host's artboard list: its name, bounds and ruler
// origin in millimetres (y up), and the page boxes that other software stores for it in the document
// dictionary under "Drossmere-PageBoxes" (read only):
//   "Drossmere-PageBoxes": array, element n the dictionary of artboard n
//     "media" | "crop" | "bleed" | "trim" | "art": dictionary, each optional
//       "bounds": array of exactly 4 numbers, x1, y1, x2, y2 in millimetres relative to the artboard's corner
//       "isVisible": boolean, optional (true when absent)
// Holds its document (shared). The artboard operations act on the host's current document; on another document
// they log and answer as for a missing artboard.
// Errors: construction, name, bounds and ruler origin throw Exceptions::ParameterError for a host failure or an
// index outside the list. The page-box operations never throw. Host main thread only.
#pragma once

#include "AIPluginCore/Document.h"
#include "AIPluginCore/PageBox.h"

#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore {

// The document-dictionary key of the stored page boxes.
inline constexpr char kPageBoxesKey[] = "Drossmere-PageBoxes";

class Artboard {
public:
    Artboard(DocumentPtr const& document, unsigned long index);

    std::string getName() const;
    // x1 = left, y1 = bottom, x2 = right, y2 = top, in millimetres.
    void getBounds(double& x1, double& y1, double& x2, double& y2) const;
    void getRulerOrigin(double& x, double& y) const;

    // The stored boxes in the order media, crop, bleed, trim, art. With `fillMissing` always five: a missing
    // media box derived from the artboard's size (0, 0, width, height), a missing crop box from media, a missing
    // bleed, trim or art box from crop (derived boxes are not defined). A box that cannot be read ends the list.
    std::vector<PageBox> getPageBoxes(bool fillMissing) const;
    // The stored box of that name into `box` (in the document's coordinates when `documentCoordinates`);
    // false when missing, `box` unchanged.
    bool getPageBox(std::string const& name, bool documentCoordinates, PageBox& box) const;

private:
    DocumentPtr mDocument;
    unsigned long mIndex;
};

} // namespace Nimbrel::AIPluginCore
