/*
 * Implements the layer selectors. Each concrete selector fixes its type constant and layer name at
 * construction, and its perform builds its own checker and hands it to the shared select template.
 * That template resolves the host document and walks the layers with the selector's name, pairing
 * the checker with a fresh ArtSelector. ColorantSetSelector adds the colorant names that the two
 * colorant selectors pass to their checkers. SelectArtOverlapInLayer holds its reference through a
 * shared pointer, and its checker is given that reference during perform.
 */
#include "AISorvanta/Trevalis/Selectors.h"

#include "AIPluginCore/ArtSelector.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/private/Trevalis/LayerWalk.h"

#include <memory>
#include <utility>

namespace Nimbrel::AISorvanta::Trevalis::Selectors {
namespace {

namespace Checkers = Visitors::Checkers;
using LayerSelector = Nimbrel::Trevalis::Selectors::LayerSelector;

// Selects, in every layer named as the selector's, the art that the checker accepts.
template <typename Checker>
void select(LayerSelector const& selector, Nimbrel::Trevalis::Document& document,
            SystemCore::TaskFace const& taskFace, std::unique_ptr<Checker> checker)
{
    // The host document is looked up again on every perform, from the task face and the selector's
    // own type as well as the Trevalis document.
    AIPluginCore::DocumentPtr host = currentHostDocument(document, taskFace, selector.getType());
    // The checker's ownership moves into the walk, so each perform needs a new checker; the
    // ArtSelector is also new for each call.
    walkLayersNamed(host, selector.getLayerName(), std::move(checker),
                    std::make_unique<AIPluginCore::Visitors::Actors::ArtSelector>());
}

} // namespace

// ---- Selectors with a colorant set

ColorantSetSelector::ColorantSetSelector(std::string const& type, std::string const& layerName,
                                         std::set<std::string> colorants)
    : LayerSelector(type, layerName), mColorants(std::move(colorants))
{
}

ColorantSetSelector::~ColorantSetSelector() = default;

std::string ColorantSetSelector::getDescription() const
{
    // Only the first name in set order is described, and std::set keeps names sorted: for {"Cyan",
    // "Black"} the description gets "Black". An empty set passes an empty string rather than
    // dereferencing begin().
    return describeWithColorant(getType(), getLayerName(), mColorants.empty() ? std::string() : *mColorants.begin());
}

// The single colorant becomes a one-element set, and the type is fixed to
// kSelectOtherColorantsType.
SelectOtherColorantsInLayer::SelectOtherColorantsInLayer(std::string const& layerName, std::string const& colorant)
    : ColorantSetSelector(kSelectOtherColorantsType, layerName, {colorant})
{
}

SelectOtherColorantsInLayer::SelectOtherColorantsInLayer(std::string const& layerName,
                                                         std::set<std::string> const& colorants)
    : ColorantSetSelector(kSelectOtherColorantsType, layerName, colorants)
{
}

// This overload lets a caller give its own type string while keeping this class's perform and
// checker.
SelectOtherColorantsInLayer::SelectOtherColorantsInLayer(std::string const& type, std::string const& layerName,
                                                         std::set<std::string> const& colorants)
    : ColorantSetSelector(type, layerName, colorants)
{
}

SelectOtherColorantsInLayer::~SelectOtherColorantsInLayer() = default;

void SelectOtherColorantsInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    // The checker receives the whole stored set, not just the first name used by getDescription.
    select(*this, document, taskFace, std::make_unique<Checkers::CheckOtherColorantsInLayer>(getColorants()));
}

SelectColorantsInLayer::SelectColorantsInLayer(std::string const& type, std::string const& layerName,
                                               std::set<std::string> const& colorants)
    : ColorantSetSelector(type, layerName, colorants)
{
}

SelectColorantsInLayer::~SelectColorantsInLayer() = default;

void SelectColorantsInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    // The second set given to the checker is always empty here; only the stored colorants fill the
    // first.
    select(*this, document, taskFace,
           std::make_unique<Checkers::CheckColorantsNotUsedInLayers>(getColorants(), std::set<std::string>()));
}

// ---- Paint and object-kind selectors

SelectKnockOutObjectsInLayer::SelectKnockOutObjectsInLayer(std::string const& layerName)
    : LayerSelector(kSelectKnockOutObjectsType, layerName)
{
}

SelectKnockOutObjectsInLayer::~SelectKnockOutObjectsInLayer() = default;

void SelectKnockOutObjectsInLayer::perform(Nimbrel::Trevalis::Document& document,
                                           SystemCore::TaskFace const& taskFace)
{
    // Each perform below follows the same pattern, and only the checker class differs; the walk
    // selects what that checker accepts.
    select(*this, document, taskFace, std::make_unique<Checkers::CheckNoKnockOutObjectsInLayers>());
}

SelectNoFillOnlyInLayer::SelectNoFillOnlyInLayer(std::string const& layerName)
    : LayerSelector(kSelectNoFillOnlyType, layerName)
{
}

SelectNoFillOnlyInLayer::~SelectNoFillOnlyInLayer() = default;

void SelectNoFillOnlyInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    // UpdatePaintStyleForProcessingStep pairs this same checker with SetToFillOnly.
    select(*this, document, taskFace, std::make_unique<Checkers::CheckFillOnlyInLayer>());
}

SelectNoStrokeOnlyInLayer::SelectNoStrokeOnlyInLayer(std::string const& layerName)
    : LayerSelector(kSelectNoStrokeOnlyType, layerName)
{
}

SelectNoStrokeOnlyInLayer::~SelectNoStrokeOnlyInLayer() = default;

void SelectNoStrokeOnlyInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    select(*this, document, taskFace, std::make_unique<Checkers::CheckStrokeOnlyInLayer>());
}

SelectImagesInLayer::SelectImagesInLayer(std::string const& layerName) : LayerSelector(kSelectImagesType, layerName)
{
}

SelectImagesInLayer::~SelectImagesInLayer() = default;

void SelectImagesInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    select(*this, document, taskFace, std::make_unique<Checkers::CheckNoImagesInLayer>());
}

SelectPlacedInLayer::SelectPlacedInLayer(std::string const& layerName) : LayerSelector(kSelectPlacedType, layerName)
{
}

SelectPlacedInLayer::~SelectPlacedInLayer() = default;

void SelectPlacedInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    select(*this, document, taskFace, std::make_unique<Checkers::CheckNoPlacedInLayer>());
}

SelectZeroTintColorantInLayer::SelectZeroTintColorantInLayer(std::string const& layerName)
    : LayerSelector(kSelectZeroTintColorantType, layerName)
{
}

SelectZeroTintColorantInLayer::~SelectZeroTintColorantInLayer() = default;

void SelectZeroTintColorantInLayer::perform(Nimbrel::Trevalis::Document& document,
                                            SystemCore::TaskFace const& taskFace)
{
    // These arguments (0.0, false) match those UpdatePaintStyleForProcessingStep gives this
    // checker before it raises tints with SetColorantsTint.
    select(*this, document, taskFace, std::make_unique<Checkers::CheckMinimumColorantValueInLayer>(0.0, false));
}

SelectTransparencyInLayer::SelectTransparencyInLayer(std::string const& layerName)
    : LayerSelector(kSelectTransparencyType, layerName)
{
}

SelectTransparencyInLayer::~SelectTransparencyInLayer() = default;

void SelectTransparencyInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    select(*this, document, taskFace, std::make_unique<Checkers::CheckTransparencyInLayer>());
}

SelectRegistrationColorInLayer::SelectRegistrationColorInLayer(std::string const& layerName)
    : LayerSelector(kSelectRegistrationColorType, layerName)
{
}

SelectRegistrationColorInLayer::~SelectRegistrationColorInLayer() = default;

void SelectRegistrationColorInLayer::perform(Nimbrel::Trevalis::Document& document,
                                             SystemCore::TaskFace const& taskFace)
{
    select(*this, document, taskFace, std::make_unique<Checkers::CheckNoRegistrationColorInLayer>());
}

SelectClipPathsInLayer::SelectClipPathsInLayer(std::string const& layerName)
    : LayerSelector(kSelectClipPathsType, layerName)
{
}

SelectClipPathsInLayer::~SelectClipPathsInLayer() = default;

void SelectClipPathsInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    select(*this, document, taskFace, std::make_unique<Checkers::CheckNoClipPathsInLayer>());
}

// ---- The overlap selector

SelectArtOverlapInLayer::SelectArtOverlapInLayer(std::string const& layerName, Reference const& reference)
    : SelectArtOverlapInLayer(layerName, std::make_shared<Reference const>(reference))
{
}

// The overload taking a const reference copies it into a new shared object and delegates here, so
// every instance reaches its reference through mReference.
SelectArtOverlapInLayer::SelectArtOverlapInLayer(std::string const& layerName,
                                                 std::shared_ptr<Reference const> reference)
    : LayerSelector(kSelectArtOverlapType, layerName), mReference(std::move(reference))
{
}

SelectArtOverlapInLayer::~SelectArtOverlapInLayer() = default;

void SelectArtOverlapInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    // The checker borrows the reference; the selector keeps it for the walk and beyond.
    select(*this, document, taskFace, std::make_unique<Checkers::CheckArtOverlapInLayer>(*mReference));
}

} // namespace Nimbrel::AISorvanta::Trevalis::Selectors
