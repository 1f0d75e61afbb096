// The fixes that the processing-step preflight offers: each repairs the layer or layers it was made for. The
// report actors (and the offers of a layer's operations) tell an action the layers it is for (addLayer): it
// then acts only on those, found again as the document tied them to the report (a layer that the plug-in moved
// meanwhile is still found), and only while each still stores the step it had then; a layer that shares their
// name is left alone. An action told no layer acts on every layer of its name. All but
// ReorderProcessingStepLayer walk their layers with a checker that chooses the offending art and an actor that
// repairs it; ReorderProcessingStepLayer moves the layer itself.
// Made by the preflight's report actors and by the layer operations that the plug-in offers to the panels;
// held by shared pointer (Nimbrel::Trevalis::Actions::ActionPtr) in an alert or in a document's offered list.
// perform needs the plug-in's rules document (AISorvanta::Trevalis::Document) over the host's current
// document: over another host document it adds the error "Document %0 is not the current document" to the
// task face's collector and throws AIPluginCore::Exceptions::Exception, changing nothing; a rules document of
// another kind, or one without host document, likewise with "No document to work on". Host and walk errors
// climb unchanged. Host main thread only.
#pragma once

#include "AIPluginCore/Document.h"
#include "AIPluginCore/Layer.h"
#include "ArtMetadata/ProcessingStep.h"
#include "Trevalis/LayerAction.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Trevalis::Actions {

// ---- Type identifiers; each is also the localization key of the action's description
inline constexpr char kFixOtherColorantsInLayerType[] = "ACT_PS_0001";
inline constexpr char kSetObjectsInLayerToOverprintType[] = "ACT_PS_0002";
inline constexpr char kSetObjectsInLayerToStrokeOnlyType[] = "ACT_PS_0003";
inline constexpr char kSetStandardColorantInLayerType[] = "ACT_PS_0004";
inline constexpr char kSetObjectsInLayerToFillOnlyType[] = "ACT_PS_0005";
inline constexpr char kDeleteImagesInLayerType[] = "ACT_PS_0006";
inline constexpr char kDeletePlacedInLayerType[] = "ACT_PS_0007";
inline constexpr char kDeleteClipPathsInLayerType[] = "ACT_PS_0008";
inline constexpr char kReorderProcessingStepLayerType[] = "ACT_PS_0009";
inline constexpr char kFixZeroTintColorantsInLayerType[] = "ACT_PS_0010";
inline constexpr char kResetTransparencyInLayerType[] = "ACT_PS_0011";
inline constexpr char kResetRegistrationColorInLayerType[] = "ACT_PS_0012";

// Every action type, in number order.
inline constexpr std::array<char const*, 12> kActionTypes{
    kFixOtherColorantsInLayerType,      kSetObjectsInLayerToOverprintType, kSetObjectsInLayerToStrokeOnlyType,
    kSetStandardColorantInLayerType,    kSetObjectsInLayerToFillOnlyType,  kDeleteImagesInLayerType,
    kDeletePlacedInLayerType,           kDeleteClipPathsInLayerType,       kReorderProcessingStepLayerType,
    kFixZeroTintColorantsInLayerType,   kResetTransparencyInLayerType,     kResetRegistrationColorInLayerType,
};

// A fix of the layers a preflight alert was raised for.
class StepLayerAction : public Nimbrel::Trevalis::Actions::LayerAction {
public:
    using LayerAction::LayerAction;
    ~StepLayerAction() override;

    // The action acts on `layer`, as it is now and with the step it stores now, besides the layers added
    // before; adding a layer twice changes nothing.
    void addLayer(AIPluginCore::Layer const& layer);
    bool hasLayers() const { return !mTargets.empty(); }

    // The layers to act on in the current document, in the order added: those added that are still there and
    // store the same step as when added. Without layers added, every layer named as the action, in order.
    std::vector<AIPluginCore::LayerPtr> targetLayers(AIPluginCore::DocumentPtr& host) const;

private:
    struct Target {
        std::uint64_t identity; // as the plug-in's document knows the layer; 0 for another kind of document
        AILayerHandle layer;
        std::optional<ArtMetadata::ProcessingSteps::ProcessingStep> step;
    };
    std::vector<Target> mTargets;
};

// Art of the layer that uses a colorant other than the given one gets that colorant instead, at the strongest
// ink amount of its old colour. The description puts the layer name as "%0" and the colorant as "%1".
// A colorant that is neither a process ink nor a colour of the document repaints nothing.
class FixOtherColorantsInLayer : public StepLayerAction {
public:
    FixOtherColorantsInLayer(std::string const& layerName, std::string const& colorant);
    ~FixOtherColorantsInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
    std::string getDescription() const override;

    std::string const& getColorant() const { return mColorant; }

private:
    std::string mColorant;
};

// Painted fills and strokes and images of an "Anywhere" layer that knock out are set to overprint.
class SetObjectsInLayerToOverprint : public StepLayerAction {
public:
    explicit SetObjectsInLayerToOverprint(std::string const& layerName);
    ~SetObjectsInLayerToOverprint() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Art of a "Strokes" layer that is not painted by strokes alone gets a black overprinting stroke 0.1 mm wide
// in the colour of its removed fill, and no fill.
class SetObjectsInLayerToStrokeOnly : public StepLayerAction {
public:
    explicit SetObjectsInLayerToStrokeOnly(std::string const& layerName);
    ~SetObjectsInLayerToStrokeOnly() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Each layer's standard colorant (of its own "Anywhere" step's definition) is made in the document when
// missing, and art of the layer that uses other colorants is painted with it at 100 %. A layer whose step is
// not defined as "Anywhere", or whose definition names no standard colorant, is left as it is.
class SetStandardColorantInLayer : public StepLayerAction {
public:
    explicit SetStandardColorantInLayer(std::string const& layerName);
    ~SetStandardColorantInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
    // As LayerAction's: the type with the layer name as "%0".
    std::string getDescription() const override;
};

// Art of an "Areas" layer that is not painted by fills alone gets a black overprinting fill in the colour of
// its removed stroke, and no stroke.
class SetObjectsInLayerToFillOnly : public StepLayerAction {
public:
    explicit SetObjectsInLayerToFillOnly(std::string const& layerName);
    ~SetObjectsInLayerToFillOnly() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Images of a "Strokes" or "Areas" layer are deleted, and the groups they leave empty too.
class DeleteImagesInLayer : public StepLayerAction {
public:
    explicit DeleteImagesInLayer(std::string const& layerName);
    ~DeleteImagesInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Placed art of a "Strokes" or "Areas" layer, or of a layer whose step has no definition, is deleted, and the
// groups it leaves empty too.
class DeletePlacedInLayer : public StepLayerAction {
public:
    explicit DeletePlacedInLayer(std::string const& layerName);
    ~DeletePlacedInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Clipping paths of a "Strokes" or "Areas" layer are deleted; their groups keep their other content.
class DeleteClipPathsInLayer : public StepLayerAction {
public:
    explicit DeleteClipPathsInLayer(std::string const& layerName);
    ~DeleteClipPathsInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Moves the layer (the last of its layers) directly above the topmost other layer that is artwork: a layer
// without processing step, or whose step is defined and not "Anywhere". Nothing moves when either is missing.
// A move that the host refuses adds the error "Layer %0 could not be re-ordered" to the task face's collector.
class ReorderProcessingStepLayer : public StepLayerAction {
public:
    // Where the preflight found the layer to belong. perform moves the layer above the artwork whatever the
    // value; it is kept for those who offer the action.
    enum Direction : std::int32_t {
        kUp = 0,
        kDown = 1,
    };

    ReorderProcessingStepLayer(std::string const& layerName, Direction direction);
    ~ReorderProcessingStepLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;

    Direction getDirection() const { return mDirection; }

private:
    Direction mDirection;
};

// Paths and glyph runs, in a layer whose step's art types are not "Any", whose painted fill (else stroke) has
// an ink at zero get every ink below 5 % of their painted fill and stroke raised to 5 %. Like
// SetStandardColorantInLayer, the action does nothing unless the layer exists and its step is defined as
// "Anywhere" with a standard colorant, which it makes in the document when missing (and does not use).
class FixZeroTintColorantsInLayer : public StepLayerAction {
public:
    explicit FixZeroTintColorantsInLayer(std::string const& layerName);
    ~FixZeroTintColorantsInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
    // As LayerAction's: the type with the layer name as "%0".
    std::string getDescription() const override;
};

// Groups, paths (not clipping paths), images, placed art and text of an "Anywhere" layer get normal blending
// and full opacity.
class ResetTransparencyInLayer : public StepLayerAction {
public:
    explicit ResetTransparencyInLayer(std::string const& layerName);
    ~ResetTransparencyInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

// Every use of the registration colour in a processing-step layer becomes 100 % black.
class ResetRegistrationColorInLayer : public StepLayerAction {
public:
    explicit ResetRegistrationColorInLayer(std::string const& layerName);
    ~ResetRegistrationColorInLayer() override;

    void perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::AISorvanta::Trevalis::Actions
