// The selectors of the processing-step preflight: each selects, in the host document, the art of its layer
// (every layer of that name) that its alert is about, by one walk with the alert's checker and the
// foundation's ArtSelector. Selection only adds: art selected before stays selected. Where the checker passes
// over the layer (by its processing step), nothing is selected.
// Made by the preflight's report actors and held by shared pointer in their alert
// (Nimbrel::Trevalis::Selectors::SelectorPtr); perform changes nothing in the selector, so it may run again.
// perform needs the plug-in's rules document (AISorvanta::Trevalis::Document) over the host's current
// document: over another host document it adds the error "Document %0 is not the current document" to the
// task face's collector and throws AIPluginCore::Exceptions::Exception, selecting nothing; a rules document of
// another kind, or one without host document, likewise with "No document to work on". A host that refuses
// to select throws from the walk; what was selected so far stays selected. Host main thread only.
#pragma once

#include "AIPluginCore/GetArtBoundingBox.h"
#include "Trevalis/LayerSelector.h"

#include <array>
#include <memory>
#include <set>
#include <string>

namespace Nimbrel::AISorvanta::Trevalis::Selectors {

// ---- Type identifiers; each is also the localization key of the selector's description
inline constexpr char kSelectOtherColorantsType[] = "SEL_PS_0001";
inline constexpr char kSelectKnockOutObjectsType[] = "SEL_PS_0002";
// Art using the artwork's own colorants, in a layer that may not use them.
inline constexpr char kSelectArtworkColorantsType[] = "SEL_PS_0003a";
// Carried by no selector.
inline constexpr char kSelectUnusedType0003b[] = "SEL_PS_0003b";
inline constexpr char kSelectNoFillOnlyType[] = "SEL_PS_0004";
inline constexpr char kSelectNoStrokeOnlyType[] = "SEL_PS_0005";
inline constexpr char kSelectImagesType[] = "SEL_PS_0006";
inline constexpr char kSelectPlacedType[] = "SEL_PS_0007";
// Carried by no selector.
inline constexpr char kSelectUnusedType0008[] = "SEL_PS_0008";
inline constexpr char kSelectZeroTintColorantType[] = "SEL_PS_0009";
inline constexpr char kSelectTransparencyType[] = "SEL_PS_0010";
// Art using process colorants that the artwork does not use.
inline constexpr char kSelectProcessColorantsType[] = "SEL_PS_0011";
inline constexpr char kSelectRegistrationColorType[] = "SEL_PS_0012";
// Shared by the overlap selector and the clipping-path selector.
inline constexpr char kSelectArtOverlapType[] = "SEL_PS_0013";
inline constexpr char kSelectClipPathsType[] = "SEL_PS_0013";

// The plug-in's selector identifiers, in order (each once).
inline constexpr std::array<char const*, 14> kSelectorTypes{
    kSelectOtherColorantsType,   kSelectKnockOutObjectsType, kSelectArtworkColorantsType,
    kSelectUnusedType0003b,      kSelectNoFillOnlyType,      kSelectNoStrokeOnlyType,
    kSelectImagesType,           kSelectPlacedType,          kSelectUnusedType0008,
    kSelectZeroTintColorantType, kSelectTransparencyType,    kSelectProcessColorantsType,
    kSelectRegistrationColorType, kSelectArtOverlapType,
};

// A selector that describes itself with the layer name as "%0" and the first colorant of its set, in
// ascending byte order, as "%1" (an empty set gives an empty "%1").
class ColorantSetSelector : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    ColorantSetSelector(std::string const& type, std::string const& layerName, std::set<std::string> colorants);
    ~ColorantSetSelector() override;

    std::string getDescription() const override;

    std::set<std::string> const& getColorants() const { return mColorants; }

private:
    std::set<std::string> mColorants;
};

// Art of an "Anywhere" layer that uses a colorant outside the set. Type "SEL_PS_0001" unless given.
// (The selector of art that uses the artwork's colorants, "SEL_PS_0003a", is a SelectColorantsInLayer.)
class SelectOtherColorantsInLayer : public ColorantSetSelector {
public:
    // The set of that one colorant.
    SelectOtherColorantsInLayer(std::string const& layerName, std::string const& colorant);
    SelectOtherColorantsInLayer(std::string const& layerName, std::set<std::string> const& colorants);
    SelectOtherColorantsInLayer(std::string const& type, std::string const& layerName,
                                std::set<std::string> const& colorants);
    ~SelectOtherColorantsInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Art of an "Anywhere" layer that uses one of the colorants of the set: with the type "SEL_PS_0003a" and the
// artwork's colorants, or with "SEL_PS_0011" and the process colorants that the artwork does not use, the art
// that the preflight's alert about those colorants is about.
class SelectColorantsInLayer : public ColorantSetSelector {
public:
    SelectColorantsInLayer(std::string const& type, std::string const& layerName,
                           std::set<std::string> const& colorants);
    ~SelectColorantsInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Knockout art of an "Anywhere" layer: a painted fill or stroke without overprint, an image without overprint.
class SelectKnockOutObjectsInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    explicit SelectKnockOutObjectsInLayer(std::string const& layerName);
    ~SelectKnockOutObjectsInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Art of an "Areas" layer that is not painted by fills alone.
class SelectNoFillOnlyInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    explicit SelectNoFillOnlyInLayer(std::string const& layerName);
    ~SelectNoFillOnlyInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Art of a "Strokes" layer that is not painted by strokes alone.
class SelectNoStrokeOnlyInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    explicit SelectNoStrokeOnlyInLayer(std::string const& layerName);
    ~SelectNoStrokeOnlyInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Images of a "Strokes" or "Areas" layer.
class SelectImagesInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    explicit SelectImagesInLayer(std::string const& layerName);
    ~SelectImagesInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Placed art of a "Strokes" or "Areas" layer, or of a layer whose step has no definition.
class SelectPlacedInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    explicit SelectPlacedInLayer(std::string const& layerName);
    ~SelectPlacedInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Painted fills and strokes with a zero-tint ink, in a layer whose step's art types are not "Any".
class SelectZeroTintColorantInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    explicit SelectZeroTintColorantInLayer(std::string const& layerName);
    ~SelectZeroTintColorantInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Transparent groups, paths, images, placed art and text of an "Anywhere" layer.
class SelectTransparencyInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    explicit SelectTransparencyInLayer(std::string const& layerName);
    ~SelectTransparencyInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Art painted with the registration colour, in any processing-step layer.
class SelectRegistrationColorInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    explicit SelectRegistrationColorInLayer(std::string const& layerName);
    ~SelectRegistrationColorInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Art of an "OffBleedArea" layer that overlaps the reference area that the preflight measured the layer
// against (bleed or cutting art, else a page box or the artboard), so that it selects the art the alert
// reported. Keeps the reference unchanged, shared with the other selectors of the same preflight.
class SelectArtOverlapInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    using Reference = AIPluginCore::Visitors::GetArtBoundingBox::NestedBoundsItem;

    // Keeps a copy of the reference.
    SelectArtOverlapInLayer(std::string const& layerName, Reference const& reference);
    // Shares the reference, which must not be null.
    SelectArtOverlapInLayer(std::string const& layerName, std::shared_ptr<Reference const> reference);
    ~SelectArtOverlapInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;

    Reference const& getReference() const { return *mReference; }

private:
    std::shared_ptr<Reference const> mReference;
};

// Clipping paths of a "Strokes" or "Areas" layer. Its type is the overlap selector's "SEL_PS_0013".
class SelectClipPathsInLayer : public Nimbrel::Trevalis::Selectors::LayerSelector {
public:
    explicit SelectClipPathsInLayer(std::string const& layerName);
    ~SelectClipPathsInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::AISorvanta::Trevalis::Selectors
