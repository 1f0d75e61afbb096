// The simulated host's open documents in memory: documents (front first; the front one is current), their
// layers (top first, each with its own group art), the art tree, artboards, custom colours, gradients,
// swatches and the dictionaries of documents and art.
// Ownership: Documents owns everything it hands out handles for; closing a document destroys its layers,
// art, colours and gradients and gives back the references it held on dictionaries. Records handed out by
// pointer stay valid until their object is destroyed.
// Errors: operations answer kNoErr or a host error code (kBadParameterErr for a null, stale or foreign handle
// and for a request the host refuses); nothing throws and a stale handle never crashes.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSim/Dictionaries.h"
#include "HostSim/HandleTable.h"
#include "HostSim/Host.h"
#include "HostSim/Paint.h"
#include "HostSim/DocumentModelTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::HostSim {

// A rectangle in points, y growing upwards: top above bottom.
struct Rect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(Rect const&) const = default;
};

struct ArtRecord {
    std::int16_t type = kAIPathArt; // kAIGroupArt ... or any other number
    // The test's own name for the object (kept, never interpreted).
    std::string id;
    Handle document = 0;
    // Set on a layer's own group only; other art finds its layer through its parents.
    Handle layer = 0;
    Handle parent = 0;
    Handle firstChild = 0;
    Handle lastChild = 0;
    Handle previous = 0; // the sibling above
    Handle next = 0;     // the sibling below
    // Leaves only; a group's bounds are derived.
    std::optional<Rect> bounds;
    // Leaves only; containers derive their selection from the leaves below them.
    bool selected = false;
    bool clip = false;
    Handle dictionary = 0; // made on first request

    // Path style: absent fill or stroke means not painted.
    std::optional<Color> fill;
    std::optional<Color> stroke;
    std::optional<double> width;
    std::optional<bool> fillOverprint;
    std::optional<bool> strokeOverprint;
    // Art style: its paint fields, topmost first; absent means the object has no art style.
    std::optional<std::vector<StyleField>> appearance;
    Blend blend;
    std::optional<PlacedContent> content;
    std::optional<Raster> raster;
    std::optional<std::vector<TextLine>> lines;
};

struct LayerRecord {
    Handle document = 0;
    Handle group = 0; // the layer's own group art
    std::string name;
    bool visible = true;
    bool locked = false;
};

struct ArtboardRecord {
    std::string name;
    Rect rect;
    double originX = 0;
    double originY = 0;
};

struct DocumentRecord {
    // Empty for an untitled document.
    std::string path;
    bool modified = false;
    double pageWidth = 612;
    double pageHeight = 792;
    Handle dictionary = 0;            // recorded
    Handle nonRecordedDictionary = 0; // not recorded
    std::vector<ArtboardRecord> artboards;
    std::size_t activeArtboard = 0;
    std::vector<Handle> customColors; // in the document's order
    std::vector<Handle> gradients;
    std::vector<Swatch> swatches;
    std::vector<Handle> layers; // top first
};

class Documents : public Service {
public:
    Documents();
    // Closes every document.
    ~Documents() override;
    Documents(Documents const&) = delete;
    Documents& operator=(Documents const&) = delete;

    Dictionaries& dictionaries() { return mDictionaries; }
    Dictionaries const& dictionaries() const { return mDictionaries; }
    // ---- Documents
    // A new empty untitled document in front (it becomes current) with empty recorded and non-recorded
    // dictionaries.
    Handle newDocument();
    DocumentRecord* document(Handle document);
    DocumentRecord const* document(Handle document) const;
    // The open documents, front (current) first.
    std::vector<Handle> const& order() const { return mOrder; }
    // The current document, or 0 when none is open.
    Handle current() const;
    // Brings the document to the front.
    Result activate(Handle document);
    // Destroys the document and everything in it; the next one in order becomes current.
    Result close(Handle document);
    // The recorded or non-recorded document dictionary with one reference added for the caller.
    Result documentDictionary(Handle document, bool recorded, Handle& dictionary);

    // ---- Layers
    LayerRecord* layer(Handle layer);
    LayerRecord const* layer(Handle layer) const;
    Result layerCount(Handle document, std::size_t& count) const;
    Result nthLayer(Handle document, std::size_t index, Handle& layer) const;
    // A new layer with an empty group: above or below `reference` (kAIPlaceAbove, kAIPlaceBelow) or above or
    // below all layers (kAIPlaceAboveAll, kAIPlaceBelowAll; `reference` is not looked at).
    Result insertLayer(Handle document, Handle reference, std::int16_t paintOrder, Handle& layer);
    // Destroys the layer with its art.
    Result deleteLayer(Handle layer);
    Result firstArtOfLayer(Handle layer, Handle& group) const;
    Result layerOfArt(Handle art, Handle& layer) const;

    // ---- Art
    ArtRecord* art(Handle art);
    ArtRecord const* art(Handle art) const;
    // A new object of `type` placed relative to `reference` (kAIPlaceAbove, kAIPlaceBelow,
    // kAIPlaceInsideOnBottom, kAIPlaceInsideOnTop).
    Result newArt(std::int16_t type, std::int16_t paintOrder, Handle reference, Handle& art);
    // Moves the object. Refused: a layer's own group, a reference inside the object itself, a reference of
    // another document, a non-container as a parent, a non-path into a compound path.
    Result reorderArt(Handle art, std::int16_t paintOrder, Handle reference);
    // A deep copy (children, dictionary, paint) placed as reorderArt places objects.
    Result duplicateArt(Handle art, std::int16_t paintOrder, Handle reference, Handle& copy);
    // Destroys the object and everything below it. A layer's own group is refused.
    Result disposeArt(Handle art);
    // kAIArtSelected on a leaf that is selected and on a container with any selected leaf below it;
    // kAIArtFullySelected on a selected leaf and on a container whose leaves are all selected (at least one);
    // kAIArtIsClipMask as stored.
    Result userAttributes(Handle art, std::int32_t& attributes) const;
    // Changes the bits of `mask` to those of `attributes`. Selecting a container selects every leaf below
    // it; the fully-selected bit is derived and not stored.
    Result setUserAttributes(Handle art, std::int32_t mask, std::int32_t attributes);
    // A leaf's given bounds (zero when none were given); a container's union of its children's bounds; a
    // clip group's (a group with a clipping child) the bounds of its first clipping child.
    Result bounds(Handle art, Rect& bounds) const;
    // The art dictionary, made when missing, with one reference added for the caller.
    Result artDictionary(Handle art, Handle& dictionary);
    // The first object (in document order, top layer first, depth first) carrying this fixture id; 0 if
    // none.
    Handle findArt(Handle document, std::string const& id) const;
    // Calls `visit` for the object and every object below it, parents before children, top first.
    void forEachArt(Handle art, std::function<void(Handle, ArtRecord const&)> const& visit) const;
    // Deselects every object of the document.
    Result deselectAll(Handle document);

    // ---- Custom colours and gradients (objects of one document)
    Handle newCustomColor(Handle document, CustomColor color);
    CustomColor* customColor(Handle color);
    CustomColor const* customColor(Handle color) const;
    // The document's custom colour of that name, 0 when none.
    Handle findCustomColor(Handle document, std::string const& name) const;
    // A new gradient of the document with these stops; refused (0) when a stop refers to a gradient of
    // another document.
    Handle newGradient(Handle document, std::vector<Color> stops);
    Gradient* gradient(Handle gradient);
    Gradient const* gradient(Handle gradient) const;
    // Replaces the stops; refused when a stop would make the gradient contain itself.
    Result setGradientStops(Handle gradient, std::vector<Color> stops);

    // ---- Counters for tests: objects alive now.
    std::size_t liveDocuments() const { return mDocuments.size(); }
    std::size_t liveLayers() const { return mLayers.size(); }
    std::size_t liveArt() const { return mArt.size(); }
    std::size_t liveCustomColors() const { return mCustomColors.size(); }
    std::size_t liveGradients() const { return mGradients.size(); }

private:
    Handle newArtRecord(Handle document, std::int16_t type);
    Result checkPlacement(Handle art, std::int16_t paintOrder, Handle reference) const;
    void link(Handle art, std::int16_t paintOrder, Handle reference);
    void unlink(Handle art);
    void destroyArt(Handle art);
    Handle copyArt(Handle art);
    bool contains(Handle ancestor, Handle art) const;
    bool isContainer(ArtRecord const& art) const;
    void selectLeaves(Handle art, bool selected);
    void countLeaves(Handle art, std::size_t& leaves, std::size_t& selected) const;
    bool gradientReaches(std::vector<Color> const& stops, Handle target) const;
    void destroyDocumentContents(DocumentRecord& document);

    Dictionaries mDictionaries;
    HandleTable<Handle, DocumentRecord> mDocuments;
    HandleTable<Handle, LayerRecord> mLayers;
    HandleTable<Handle, ArtRecord> mArt;
    HandleTable<Handle, CustomColor> mCustomColors;
    HandleTable<Handle, Gradient> mGradients;
    std::vector<Handle> mOrder;
};

} // namespace Nimbrel::HostSim
