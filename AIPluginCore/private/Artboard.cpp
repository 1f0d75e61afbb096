/*
 * Reads an artboard of the current document. Its name, bounds and ruler origin come from the
 * host's artboard list, converted from points to millimetres. Its page boxes come from a
 * dictionary the document records under kPageBoxesKey. Each read fetches the properties again and
 * checks that the document is still current, turning host errors into ParameterError. Missing
 * boxes can be filled in: media from the artboard's size, crop from media, and bleed, trim and art
 * from crop.
 */
#include "AIPluginCore/Artboard.h"

#include "AIPluginCore/Array.h"
#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/PaintStyle.h"
#include "HostSDK/AIArtboards.h"

namespace Nimbrel::AIPluginCore {

namespace {

// The properties of artboard `index` of the current document, which must be `document`.
ai::ArtboardProperties propertiesOf(DocumentPtr const& document, unsigned long index)
{
    // The index is checked here, so an index equal to the count (e.g. 3 with three artboards)
    // throws ParameterError.
    if (!document || !document->checkIfCurrentDocument("Artboard", true)) throw Exceptions::ParameterError();
    try {
        ai::ArtboardList const list;
        if (index >= static_cast<unsigned long>(list.getCount())) throw Exceptions::ParameterError();
        return list.getArtboardProperties(static_cast<ASInt32>(index));
    } catch (ai::Error const&) {
        throw Exceptions::ParameterError();
    }
}

// The dictionary of the artboard's stored boxes; an empty one when the document stores none for it.
Dictionary storedBoxes(DocumentPtr const& document, unsigned long index)
{
    Dictionary const documentDictionary = document->getRecordedDictionary();
    if (!documentDictionary.hasEntry(kPageBoxesKey)) return Dictionary();
    // The page-boxes array holds one dictionary per artboard, in artboard order; a short array
    // means there are no boxes for this one.
    Array const artboards = documentDictionary.entryAsArray(kPageBoxesKey);
    if (artboards.size() <= static_cast<long>(index)) return Dictionary();
    return artboards.entryAsDictionary(index);
}

// Appends the stored box of that name; false when it is missing or its bounds are not 4 numbers.
bool readBox(std::string const& name, Dictionary const& artboard, std::vector<PageBox>& boxes)
{
    if (!artboard.hasEntry(name)) return false;
    Dictionary const box = artboard.entryAsDictionary(name);
    if (!box.hasEntry("bounds")) return false;
    // Each bounds array gives x1, y1, x2, y2, and integer entries are read as doubles.
    std::vector<double> bounds = box.entryAsArray("bounds").asVectorOfDoubles();
    if (bounds.size() != 4) return false;
    PageBox read(name, bounds[0], bounds[1], bounds[2], bounds[3]);
    // isVisible is optional; when absent, the box keeps PageBox's default.
    if (box.hasEntry("isVisible")) read.isVisible = box.entryAsBoolean("isVisible");
    boxes.push_back(read);
    return true;
}

// Copies a box under a new name and marks it as not stored in the document.
PageBox derived(PageBox box, std::string const& name)
{
    box.name = name;
    box.isDefined = false;
    return box;
}

} // namespace

Artboard::Artboard(DocumentPtr const& document, unsigned long index) : mDocument(document), mIndex(index)
{
    // Checks the document and index at once, so a bad artboard throws ParameterError from the
    // constructor.
    propertiesOf(mDocument, mIndex);
}

std::string Artboard::getName() const
{
    try {
        return propertiesOf(mDocument, mIndex).getName().as_UTF8();
    } catch (ai::Error const&) {
        throw Exceptions::ParameterError();
    }
}

void Artboard::getBounds(double& x1, double& y1, double& x2, double& y2) const
{
    try {
        AIDoubleRect const rect = propertiesOf(mDocument, mIndex).getPosition();
        // The left-bottom corner becomes (x1, y1) and the right-top corner (x2, y2), in
        // millimetres.
        x1 = rect.left * kPointsToMillimetres;
        y1 = rect.bottom * kPointsToMillimetres;
        x2 = rect.right * kPointsToMillimetres;
        y2 = rect.top * kPointsToMillimetres;
    } catch (ai::Error const&) {
        throw Exceptions::ParameterError();
    }
}

void Artboard::getRulerOrigin(double& x, double& y) const
{
    try {
        AIRealPoint const origin = propertiesOf(mDocument, mIndex).getRulerOrigin();
        x = origin.h * kPointsToMillimetres;
        y = origin.v * kPointsToMillimetres;
    } catch (ai::Error const&) {
        throw Exceptions::ParameterError();
    }
}

std::vector<PageBox> Artboard::getPageBoxes(bool fillMissing) const
{
    std::vector<PageBox> boxes;
    try {
        Dictionary const artboard = storedBoxes(mDocument, mIndex);
        if (!readBox("media", artboard, boxes) && fillMissing) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            getBounds(x1, y1, x2, y2);
            // The filled media box starts at the artboard's lower-left corner: bounds (10,
            // 0)-(220, 297) mm give media (0, 0)-(210, 297).
            double left = 0, bottom = 0, width = x2 - x1, height = y2 - y1;
            PageBox media("media", left, bottom, width, height);
            media.isDefined = false;
            boxes.push_back(media);
        }
        // With fillMissing, index 0 is always media and index 1 is crop once this line runs, so
        // bleed, trim and art copy crop. Without fillMissing, at() is never reached.
        if (!readBox("crop", artboard, boxes) && fillMissing) boxes.push_back(derived(boxes.at(0), "crop"));
        for (char const* name : {"bleed", "trim", "art"})
            if (!readBox(name, artboard, boxes) && fillMissing) boxes.push_back(derived(boxes.at(1), name));
    } catch (...) {
        // A box that cannot be read ends the list.
    }
    // Any exception inside the try ends the list early, returning the boxes gathered so far.
    return boxes;
}

bool Artboard::getPageBox(std::string const& name, bool documentCoordinates, PageBox& box) const
{
    std::vector<PageBox> boxes;
    try {
        if (!readBox(name, storedBoxes(mDocument, mIndex), boxes)) return false;
    } catch (...) {
        return false;
    }
    box = boxes.front();
    // Stored boxes are relative to the artboard's lower-left corner, and documentCoordinates
    // shifts them by it. For example, crop (5, 5)-(200, 290) on an artboard at (100, -300) becomes
    // (105, -295)-(300, -10).
    if (!documentCoordinates) return true;
    try {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        getBounds(x1, y1, x2, y2);
        box.x1 += x1;
        box.x2 += x1;
        box.y1 += y1;
        box.y2 += y1;
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace Nimbrel::AIPluginCore
