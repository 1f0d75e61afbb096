// Report actors: the actor half of each check-and-act walk of the processing-step rule. They turn what their
// checker found wrong into LayerAlerts, each offering the fixes and the selector of its kind, appended to the
// alert list of the rule.
// - Per-object actors (ReportWithLayerToTrevalis and below) raise at most one alert per layer name and kind:
//   the first offending object of a layer raises it, every later one, and every later layer of that name,
//   finds it and adds nothing.
// - Layer-level actors (ReportIncorrectPSConfiguration, ReportLayerOrder and the three colorant ones) raise one
//   alert per layer that their checker rejects at the layer's end.
// The alert list is borrowed: it must outlive the actor and may only grow while the actor lives (alerts are
// appended, never removed or replaced). A layer-level actor borrows its checker, which the same walking visitor
// owns. Owned by the visitor it was handed to; host main thread only.
#pragma once

#include "AIPluginCore/ArtActor.h"
#include "AIPluginCore/GetArtBoundingBox.h"
#include "Trevalis/Alert.h"
#include "Trevalis/LayerAlert.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace Nimbrel::AISorvanta::Visitors::Checkers {
class CheckCorrectPSConfiguration;
class CheckLayerOrder;
class CheckColorantsNotUsedInLayers;
class CheckSingleColorantInLayer;
} // namespace Nimbrel::AISorvanta::Visitors::Checkers

namespace Nimbrel::AISorvanta::Visitors::Actors {

using AIPluginCore::Layer;

class ReportToTrevalis : public AIPluginCore::Visitors::Actors::ArtActor {
public:
    using Severity = Nimbrel::Trevalis::Alerts::Alert::Severity;

    explicit ReportToTrevalis(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    ~ReportToTrevalis() override;

    // The first alert of the list, in list order, that is a LayerAlert of this type, severity and layer name
    // (byte-wise); null when there is none. Alerts of other classes are passed over. Answers from an index of
    // the list that catches up with the entries appended since the last call, so a walk costs linear time in
    // the number of alerts rather than in objects times alerts.
    std::shared_ptr<Nimbrel::Trevalis::Alerts::LayerAlert>
    findLayerAlert(std::string const& type, Severity severity, std::string const& layerName);

protected:
    Nimbrel::Trevalis::Alerts::AlertList& alerts;

private:
    using Key = std::tuple<std::string, Severity, std::string>;

    // The first LayerAlert of each type, severity and layer name among the first mIndexed entries of the list.
    std::map<Key, std::shared_ptr<Nimbrel::Trevalis::Alerts::LayerAlert>, std::less<>> mIndex;
    std::size_t mIndexed = 0;
};

// Keeps the name of the layer being walked (empty outside a layer) and routes every leaf and text object the
// checker accepts to actOnAny.
class ReportWithLayerToTrevalis : public ReportToTrevalis {
public:
    explicit ReportWithLayerToTrevalis(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    ~ReportWithLayerToTrevalis() override;

    void beginVisitLayer(Layer& layer) override;
    void endVisitLayer(Layer& layer) override;
    void actOnPath(AIArtHandle& art) override;
    void actOnRaster(AIArtHandle& art) override;
    void actOnPlaced(AIArtHandle& art) override;
    void actOnForeign(AIArtHandle& art) override;
    void actOnPluginArt(AIArtHandle& art) override;
    void actOnUnknown(AIArtHandle& art, short artType) override;
    void actOnText(AIArtHandle& art) override;
    // Does nothing here.
    virtual void actOnAny(AIArtHandle& art);

    std::string const& getCurrentLayerName() const { return mLayerName; }

protected:
    // The layer being walked; null outside beginVisitLayer and endVisitLayer.
    Layer const* currentLayer() const { return mLayer; }

    // A new LayerAlert of this type and severity for the current layer, appended to the alert list; null when
    // findLayerAlert finds one already: the layer is reported, however many of its objects offend. The caller
    // adds the alert's action and selector. The fixes of an alert found act on the current layer too.
    std::shared_ptr<Nimbrel::Trevalis::Alerts::LayerAlert> reportLayer(std::string const& type, Severity severity);

private:
    std::string mLayerName;
    Layer const* mLayer = nullptr;
};

// ---- Per-object report actors: one alert per layer name

// "ALERT_PS_0002", Error: art painting without overprint.
class ReportPaintInteractionBetweenLayers : public ReportWithLayerToTrevalis {
public:
    explicit ReportPaintInteractionBetweenLayers(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    void actOnAny(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    void act();
};

// "ALERT_PS_0005", Error: art not painted by strokes only.
class ReportNonStrokedObjectsInLayer : public ReportWithLayerToTrevalis {
public:
    explicit ReportNonStrokedObjectsInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    void actOnAny(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    void act();
};

// "ALERT_PS_0006", Error: art failing the fill rule.
class ReportNonFilledObjectsInLayer : public ReportWithLayerToTrevalis {
public:
    explicit ReportNonFilledObjectsInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    void actOnAny(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    void act();
};

// "ALERT_PS_0007", Error: raster art.
class ReportImagesInLayer : public ReportWithLayerToTrevalis {
public:
    explicit ReportImagesInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    void actOnAny(AIArtHandle& art) override;
};

// "ALERT_PS_0008", Error: placed art.
class ReportPlacedInLayer : public ReportWithLayerToTrevalis {
public:
    explicit ReportPlacedInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    void actOnAny(AIArtHandle& art) override;
};

// "ALERT_PS_0009", Error: clipping paths.
class ReportClipPathsInLayer : public ReportWithLayerToTrevalis {
public:
    explicit ReportClipPathsInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    void actOnAny(AIArtHandle& art) override;
};

// "ALERT_PS_0011", Warning: fills or strokes at zero tint.
class ReportZeroTintColorantInLayer : public ReportWithLayerToTrevalis {
public:
    explicit ReportZeroTintColorantInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    void actOnAny(AIArtHandle& art) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    void act();
};

// "ALERT_PS_0012", Error: transparent groups or objects.
class ReportTransparencyInLayer : public ReportWithLayerToTrevalis {
public:
    explicit ReportTransparencyInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    void actOnAny(AIArtHandle& art) override;
    void actOnGroup(AIArtHandle& group) override;

private:
    void act();
};

// "ALERT_PS_0014", Error: the registration colour. Only an accepted colour reports; accepted objects do not.
class ReportRegistrationColorInLayer : public ReportWithLayerToTrevalis {
public:
    explicit ReportRegistrationColorInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts);
    void actOnColor(AIColor& color, bool& changed) override;
};

// "ALERT_PS_0015", Error: art overlapping the reference bounds; no action, and a selector that measures
// against the same reference as the check, so that it selects the art reported. The reference is borrowed
// (the rule owns it for the walk); each selector keeps a copy.
class ReportArtOverlapInLayer : public ReportWithLayerToTrevalis {
public:
    ReportArtOverlapInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts,
                            AIPluginCore::Visitors::GetArtBoundingBox::NestedBoundsItem const& reference);
    void actOnAny(AIArtHandle& art) override;

private:
    AIPluginCore::Visitors::GetArtBoundingBox::NestedBoundsItem const& mReference;
    // One copy of the reference, made at the first alert and shared by the selectors of all alerts.
    std::shared_ptr<AIPluginCore::Visitors::GetArtBoundingBox::NestedBoundsItem const> mSharedReference;
};

// ---- Layer-level report actors: one alert per rejected layer, made in actOnLayer

// "ALERT_PS_0016", "ALERT_PS_0017" or "ALERT_PS_0018" from the checker's results for the layer; no action, no
// selector.
class ReportIncorrectPSConfiguration : public ReportToTrevalis {
public:
    ReportIncorrectPSConfiguration(Nimbrel::Trevalis::Alerts::AlertList& alerts,
                                   Checkers::CheckCorrectPSConfiguration& checker);
    void actOnLayer(Layer& layer) override;

private:
    Checkers::CheckCorrectPSConfiguration& mChecker;
};

// "ALERT_PS_0010", Error, offering to move the layer up; no selector.
class ReportLayerOrder : public ReportToTrevalis {
public:
    ReportLayerOrder(Nimbrel::Trevalis::Alerts::AlertList& alerts, Checkers::CheckLayerOrder& checker);
    void actOnLayer(Layer& layer) override;

private:
    Checkers::CheckLayerOrder& mChecker;
};

// "ALERT_PS_0003", Error: the layer uses an artwork colorant. Offers a fix per other colorant the checker
// counted, most used first, else the standard colorant; selects the art that uses the artwork colorants.
class ReportColorantsUsedInLayers : public ReportToTrevalis {
public:
    ReportColorantsUsedInLayers(Nimbrel::Trevalis::Alerts::AlertList& alerts,
                                Checkers::CheckColorantsNotUsedInLayers& checker);
    void actOnLayer(Layer& layer) override;

private:
    Checkers::CheckColorantsNotUsedInLayers& mChecker;
};

// "ALERT_PS_0013", Error: the layer uses a process colorant the artwork does not. Offers the fixes as
// ReportColorantsUsedInLayers; selects the art that uses process colorants.
class ReportProcessColorantsUsedInLayers : public ReportToTrevalis {
public:
    ReportProcessColorantsUsedInLayers(Nimbrel::Trevalis::Alerts::AlertList& alerts,
                                       Checkers::CheckColorantsNotUsedInLayers& checker);
    void actOnLayer(Layer& layer) override;

private:
    Checkers::CheckColorantsNotUsedInLayers& mChecker;
};

// "ALERT_PS_0001", Warning: the layer uses more than one colorant. For each of its colorants, most used first,
// a fix (unless the colorant is in the excluded set) and a selector.
class ReportSingleColorantInLayer : public ReportToTrevalis {
public:
    ReportSingleColorantInLayer(Nimbrel::Trevalis::Alerts::AlertList& alerts,
                                Checkers::CheckSingleColorantInLayer& checker, std::set<std::string> const& excluded);
    ~ReportSingleColorantInLayer() override;
    void actOnLayer(Layer& layer) override;

private:
    Checkers::CheckSingleColorantInLayer& mChecker;
    std::set<std::string> mExcluded;
};

} // namespace Nimbrel::AISorvanta::Visitors::Actors
