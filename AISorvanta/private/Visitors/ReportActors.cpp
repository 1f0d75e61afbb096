/*
 * Turns checker findings into layer alerts in a shared alert list, each alert carrying fixes
 * (actions) and selectors for the art concerned. Per-object actors derive from
 * ReportWithLayerToTrevalis. beginVisitLayer records the layer being walked, and every art
 * callback funnels into actOnAny or act, which calls reportLayer. reportLayer uses the
 * incrementally built index of findLayerAlert so that a layer name gets one alert per type and
 * severity; later hits only add the current layer to that alert's step-layer fixes. Layer-level
 * actors push a fresh alert on each actOnLayer call, built from the current results of a borrowed
 * checker.
 */
#include "AISorvanta/Visitors/ReportActors.h"

#include "AIPluginCore/Layer.h"
#include "AISorvanta/Trevalis/Actions.h"
#include "AISorvanta/Trevalis/Selectors.h"
#include "AISorvanta/Visitors/Checkers.h"

#include <utility>

namespace Nimbrel::AISorvanta::Visitors::Actors {

namespace {

namespace Fixes = AISorvanta::Trevalis::Actions;
namespace Selections = AISorvanta::Trevalis::Selectors;
using Nimbrel::Trevalis::Alerts::AlertList;
using Nimbrel::Trevalis::Alerts::LayerAlert;
using Severity = ReportToTrevalis::Severity;

// The fixes of the alert act on `layer` too: the layer whose check raised it (a fix of a layer leaves another
// layer of its name alone).
void fixesAct(LayerAlert& alert, Layer const& layer)
{
    // Only actions that are step-layer fixes receive the layer; any other action in the alert is
    // left as it is.
    for (auto const& action : alert.getActions())
        if (auto* const fix = dynamic_cast<Fixes::StepLayerAction*>(action.get())) fix->addLayer(layer);
}

// Offers the layer's fix for `layer` (when walking one) and its selector, both made with the alert's layer name.
template <typename Fix, typename Selection>
void offer(LayerAlert& alert, Layer const* layer)
{
    // The fix is added before the selector, and both are keyed by the alert's stored layer name
    // rather than by the layer object.
    alert.addAction(std::make_shared<Fix>(alert.getLayerName()));
    alert.addSelector(std::make_shared<Selection>(alert.getLayerName()));
    // Outside a layer visit there is no layer to hand over, so the fixes carry only the name.
    if (layer != nullptr) fixesAct(alert, *layer);
}

// The fixes of a layer that uses colorants it may not: one per other colorant the checker counted in the
// layer, most used first, or the layer's standard colorant when it counted none.
void offerColorantFixes(LayerAlert& alert, Layer const& layer, Checkers::CheckColorantsNotUsedInLayers const& checker)
{
    // A copy of the checker's sorted counts, walked from its end so the resulting fixes come in
    // reverse container order.
    Checkers::SortedColorants const counted = checker.getSortedUsedColorants();
    for (auto entry = counted.rbegin(); entry != counted.rend(); ++entry)
        alert.addAction(std::make_shared<Fixes::FixOtherColorantsInLayer>(alert.getLayerName(), entry->second));
    // The standard-colorant fix is offered only when the checker counted no colorant at all, never
    // alongside the per-colorant fixes.
    if (counted.empty()) alert.addAction(std::make_shared<Fixes::SetStandardColorantInLayer>(alert.getLayerName()));
    // Runs after every fix has been added, so each step-layer fix among them receives the layer.
    fixesAct(alert, layer);
}

} // namespace

// ---- ReportToTrevalis

ReportToTrevalis::ReportToTrevalis(AlertList& alerts) : alerts(alerts) {}

ReportToTrevalis::~ReportToTrevalis() = default;

// Indexes only the entries appended since the last call. Example: with three alerts already
// indexed and two pushed since, only positions 3 and 4 are read. A list shorter than mIndexed
// forces a full rebuild from position 0.
std::shared_ptr<LayerAlert> ReportToTrevalis::findLayerAlert(std::string const& type, Severity severity,
                                                             std::string const& layerName)
{
    // The list only grows while the actor lives; a shorter list was replaced, so index it anew.
    if (alerts.size() < mIndexed) {
        mIndex.clear();
        mIndexed = 0;
    }
    for (; mIndexed < alerts.size(); ++mIndexed) {
        // Entries that are not layer alerts are skipped but still counted in mIndexed, so they are
        // not read again on the next call.
        auto layerAlert = std::dynamic_pointer_cast<LayerAlert>(alerts[mIndexed]);
        if (layerAlert == nullptr) continue;
        // emplace keeps an entry already present, so each key answers the first alert in list order.
        mIndex.emplace(Key(layerAlert->getType(), layerAlert->getSeverity(), layerAlert->getLayerName()),
                       std::move(layerAlert));
    }
    // Looks up by type, severity and layer name together, so the same type with another severity
    // is a different alert.
    auto const found = mIndex.find(std::forward_as_tuple(type, severity, layerName));
    // The returned pointer shares ownership of the alert with the list, so changes to its fixes
    // show in the list.
    return found != mIndex.end() ? found->second : nullptr;
}

// ---- ReportWithLayerToTrevalis

ReportWithLayerToTrevalis::ReportWithLayerToTrevalis(AlertList& alerts) : ReportToTrevalis(alerts) {}

ReportWithLayerToTrevalis::~ReportWithLayerToTrevalis() = default;

void ReportWithLayerToTrevalis::beginVisitLayer(Layer& layer)
{
    // The name is copied, while the layer is kept only by address, valid for this visit.
    mLayerName = layer.getName();
    mLayer = &layer;
}

void ReportWithLayerToTrevalis::endVisitLayer(Layer&)
{
    // After the visit, reportLayer files alerts under an empty name and hands no layer to their
    // fixes.
    mLayerName.clear();
    mLayer = nullptr;
}

// Each art kind below forwards to actOnAny, so a subclass that overrides actOnAny alone reacts to
// all of them.
void ReportWithLayerToTrevalis::actOnPath(AIArtHandle& art)
{
    actOnAny(art);
}

void ReportWithLayerToTrevalis::actOnRaster(AIArtHandle& art)
{
    actOnAny(art);
}

void ReportWithLayerToTrevalis::actOnPlaced(AIArtHandle& art)
{
    actOnAny(art);
}

void ReportWithLayerToTrevalis::actOnForeign(AIArtHandle& art)
{
    actOnAny(art);
}

void ReportWithLayerToTrevalis::actOnPluginArt(AIArtHandle& art)
{
    actOnAny(art);
}

// The extra kind argument is dropped; unknown art is treated like any other.
void ReportWithLayerToTrevalis::actOnUnknown(AIArtHandle& art, short)
{
    actOnAny(art);
}

void ReportWithLayerToTrevalis::actOnText(AIArtHandle& art)
{
    actOnAny(art);
}

// By default nothing is reported, so an actor reports only from the callbacks it overrides.
void ReportWithLayerToTrevalis::actOnAny(AIArtHandle&) {}

// Returns a new alert only the first time a type and severity are met for the current layer name,
// and null after that, so callers attach fixes once. Example: two layers both named "Die": the
// first hit in the first layer creates the alert, and a hit in the second returns null but adds
// that layer to the alert's fixes.
std::shared_ptr<LayerAlert> ReportWithLayerToTrevalis::reportLayer(std::string const& type, Severity severity)
{
    if (auto const known = findLayerAlert(type, severity, mLayerName)) {
        // A later layer of the name: the alert's fixes act on it too.
        if (mLayer != nullptr) fixesAct(*known, *mLayer);
        return nullptr;
    }
    auto alert = std::make_shared<LayerAlert>(type, severity, mLayerName);
    // Appended at once so the next findLayerAlert indexes it and treats the next hit as a repeat.
    alerts.push_back(alert);
    return alert;
}

// ---- Per-object report actors

ReportPaintInteractionBetweenLayers::ReportPaintInteractionBetweenLayers(AlertList& alerts)
    : ReportWithLayerToTrevalis(alerts)
{
}

// Art and text glyph runs both go through act, so text paint is reported like other art.
void ReportPaintInteractionBetweenLayers::actOnAny(AIArtHandle&)
{
    act();
}

void ReportPaintInteractionBetweenLayers::actOnTextGlyphRun(ATE::IGlyphRun&)
{
    act();
}

void ReportPaintInteractionBetweenLayers::act()
{
    // currentLayer() is passed through to offer, which tolerates null.
    if (auto const alert = reportLayer("ALERT_PS_0002", Severity::Error))
        offer<Fixes::SetObjectsInLayerToOverprint, Selections::SelectKnockOutObjectsInLayer>(*alert, currentLayer());
}

ReportNonStrokedObjectsInLayer::ReportNonStrokedObjectsInLayer(AlertList& alerts) : ReportWithLayerToTrevalis(alerts)
{
}

void ReportNonStrokedObjectsInLayer::actOnAny(AIArtHandle&)
{
    act();
}

void ReportNonStrokedObjectsInLayer::actOnTextGlyphRun(ATE::IGlyphRun&)
{
    act();
}

void ReportNonStrokedObjectsInLayer::act()
{
    if (auto const alert = reportLayer("ALERT_PS_0005", Severity::Error))
        offer<Fixes::SetObjectsInLayerToStrokeOnly, Selections::SelectNoStrokeOnlyInLayer>(*alert, currentLayer());
}

ReportNonFilledObjectsInLayer::ReportNonFilledObjectsInLayer(AlertList& alerts) : ReportWithLayerToTrevalis(alerts) {}

void ReportNonFilledObjectsInLayer::actOnAny(AIArtHandle&)
{
    act();
}

void ReportNonFilledObjectsInLayer::actOnTextGlyphRun(ATE::IGlyphRun&)
{
    act();
}

void ReportNonFilledObjectsInLayer::act()
{
    if (auto const alert = reportLayer("ALERT_PS_0006", Severity::Error))
        offer<Fixes::SetObjectsInLayerToFillOnly, Selections::SelectNoFillOnlyInLayer>(*alert, currentLayer());
}

ReportImagesInLayer::ReportImagesInLayer(AlertList& alerts) : ReportWithLayerToTrevalis(alerts) {}

// Unlike the paint actors above, this one overrides no glyph-run callback.
void ReportImagesInLayer::actOnAny(AIArtHandle&)
{
    if (auto const alert = reportLayer("ALERT_PS_0007", Severity::Error))
        offer<Fixes::DeleteImagesInLayer, Selections::SelectImagesInLayer>(*alert, currentLayer());
}

ReportPlacedInLayer::ReportPlacedInLayer(AlertList& alerts) : ReportWithLayerToTrevalis(alerts) {}

void ReportPlacedInLayer::actOnAny(AIArtHandle&)
{
    if (auto const alert = reportLayer("ALERT_PS_0008", Severity::Error))
        offer<Fixes::DeletePlacedInLayer, Selections::SelectPlacedInLayer>(*alert, currentLayer());
}

ReportClipPathsInLayer::ReportClipPathsInLayer(AlertList& alerts) : ReportWithLayerToTrevalis(alerts) {}

void ReportClipPathsInLayer::actOnAny(AIArtHandle&)
{
    if (auto const alert = reportLayer("ALERT_PS_0009", Severity::Error))
        offer<Fixes::DeleteClipPathsInLayer, Selections::SelectClipPathsInLayer>(*alert, currentLayer());
}

ReportZeroTintColorantInLayer::ReportZeroTintColorantInLayer(AlertList& alerts) : ReportWithLayerToTrevalis(alerts) {}

void ReportZeroTintColorantInLayer::actOnAny(AIArtHandle&)
{
    act();
}

void ReportZeroTintColorantInLayer::actOnTextGlyphRun(ATE::IGlyphRun&)
{
    act();
}

void ReportZeroTintColorantInLayer::act()
{
    if (auto const alert = reportLayer("ALERT_PS_0011", Severity::Warning))
        offer<Fixes::FixZeroTintColorantsInLayer, Selections::SelectZeroTintColorantInLayer>(*alert, currentLayer());
}

ReportTransparencyInLayer::ReportTransparencyInLayer(AlertList& alerts) : ReportWithLayerToTrevalis(alerts) {}

void ReportTransparencyInLayer::actOnAny(AIArtHandle&)
{
    act();
}

// Groups report as well, since a group can carry its own transparency.
void ReportTransparencyInLayer::actOnGroup(AIArtHandle&)
{
    act();
}

void ReportTransparencyInLayer::act()
{
    if (auto const alert = reportLayer("ALERT_PS_0012", Severity::Error))
        offer<Fixes::ResetTransparencyInLayer, Selections::SelectTransparencyInLayer>(*alert, currentLayer());
}

ReportRegistrationColorInLayer::ReportRegistrationColorInLayer(AlertList& alerts) : ReportWithLayerToTrevalis(alerts)
{
}

// Neither the colour nor the changed flag is touched, so this actor only reports and never alters
// paint.
void ReportRegistrationColorInLayer::actOnColor(AIColor&, bool&)
{
    if (auto const alert = reportLayer("ALERT_PS_0014", Severity::Error))
        offer<Fixes::ResetRegistrationColorInLayer, Selections::SelectRegistrationColorInLayer>(*alert, currentLayer());
}

ReportArtOverlapInLayer::ReportArtOverlapInLayer(
    AlertList& alerts, AIPluginCore::Visitors::GetArtBoundingBox::NestedBoundsItem const& reference)
    : ReportWithLayerToTrevalis(alerts), mReference(reference)
{
}

// Only a selector is offered here; this alert gets no fix.
void ReportArtOverlapInLayer::actOnAny(AIArtHandle&)
{
    auto const alert = reportLayer("ALERT_PS_0015", Severity::Error);
    if (alert == nullptr) return;
    // The reference bounds are copied once, on the first alert, into one shared object that every
    // selector of this actor holds, so the selectors do not depend on the actor's lifetime.
    if (mSharedReference == nullptr)
        mSharedReference = std::make_shared<AIPluginCore::Visitors::GetArtBoundingBox::NestedBoundsItem const>(mReference);
    alert->addSelector(std::make_shared<Selections::SelectArtOverlapInLayer>(alert->getLayerName(), mSharedReference));
}

// ---- Layer-level report actors

ReportIncorrectPSConfiguration::ReportIncorrectPSConfiguration(AlertList& alerts,
                                                               Checkers::CheckCorrectPSConfiguration& checker)
    : ReportToTrevalis(alerts), mChecker(checker)
{
}

// Checks run in priority order, and only the first failure is reported. Example: a layer with an
// unknown group and an unknown type gets only the group alert. The first two take Warning when the
// checker saw a second-class name, otherwise Error; the colorant-usage alert is always Error.
void ReportIncorrectPSConfiguration::actOnLayer(Layer& layer)
{
    Severity const byName = mChecker.getUses2ndClassName() ? Severity::Warning : Severity::Error;
    char const* type = nullptr;
    Severity severity = Severity::Error;
    if (!mChecker.getIsKnownGroup()) {
        type = "ALERT_PS_0016";
        severity = byName;
    } else if (!mChecker.getIsKnownType()) {
        type = "ALERT_PS_0017";
        severity = byName;
    } else if (!mChecker.getIsColorantUsageCorrect()) {
        type = "ALERT_PS_0018";
    } else {
        return;
    }
    // Pushed directly without findLayerAlert, so repeated calls for one name add repeated alerts;
    // no fix or selector is attached.
    alerts.push_back(std::make_shared<LayerAlert>(type, severity, layer.getName()));
}

ReportLayerOrder::ReportLayerOrder(AlertList& alerts, Checkers::CheckLayerOrder& checker)
    : ReportToTrevalis(alerts), mChecker(checker)
{
}

// Reports unconditionally, so the caller decides when the order is wrong; alerts are not merged by
// name.
void ReportLayerOrder::actOnLayer(Layer& layer)
{
    using Fixes::ReorderProcessingStepLayer;
    auto const alert = std::make_shared<LayerAlert>("ALERT_PS_0010", Severity::Error, layer.getName());
    // Any non-zero reorder direction from the checker maps to kDown, and zero maps to kUp.
    ReorderProcessingStepLayer::Direction const direction =
        mChecker.getReorderDirection() != 0 ? ReorderProcessingStepLayer::kDown : ReorderProcessingStepLayer::kUp;
    alert->addAction(std::make_shared<ReorderProcessingStepLayer>(alert->getLayerName(), direction));
    // After the reorder fix is added, so it receives the layer if it is a step-layer fix.
    fixesAct(*alert, layer);
    alerts.push_back(alert);
}

ReportColorantsUsedInLayers::ReportColorantsUsedInLayers(AlertList& alerts,
                                                         Checkers::CheckColorantsNotUsedInLayers& checker)
    : ReportToTrevalis(alerts), mChecker(checker)
{
}

void ReportColorantsUsedInLayers::actOnLayer(Layer& layer)
{
    // Shares its fixes with the process-colorant alert below; the two differ in type and in the
    // colorants the selector looks for.
    auto const alert = std::make_shared<LayerAlert>("ALERT_PS_0003", Severity::Error, layer.getName());
    offerColorantFixes(*alert, layer, mChecker);
    // Selects the art that uses the artwork's colorants, the art the alert is about.
    alert->addSelector(std::make_shared<Selections::SelectColorantsInLayer>(
        Selections::kSelectArtworkColorantsType, alert->getLayerName(), mChecker.getCheckColorants()));
    alerts.push_back(alert);
}

ReportProcessColorantsUsedInLayers::ReportProcessColorantsUsedInLayers(AlertList& alerts,
                                                                       Checkers::CheckColorantsNotUsedInLayers& checker)
    : ReportToTrevalis(alerts), mChecker(checker)
{
}

void ReportProcessColorantsUsedInLayers::actOnLayer(Layer& layer)
{
    auto const alert = std::make_shared<LayerAlert>("ALERT_PS_0013", Severity::Error, layer.getName());
    offerColorantFixes(*alert, layer, mChecker);
    // Selects by the checker's fixed set of forbidden process colorants, not by the colorants it
    // was asked to check.
    alert->addSelector(std::make_shared<Selections::SelectColorantsInLayer>(
        Selections::kSelectProcessColorantsType, alert->getLayerName(),
        Checkers::CheckColorantsNotUsedInLayers::kForbiddenProcessColorants));
    alerts.push_back(alert);
}

ReportSingleColorantInLayer::ReportSingleColorantInLayer(AlertList& alerts,
                                                         Checkers::CheckSingleColorantInLayer& checker,
                                                         std::set<std::string> const& excluded)
    : ReportToTrevalis(alerts), mChecker(checker), mExcluded(excluded)
{
}

ReportSingleColorantInLayer::~ReportSingleColorantInLayer() = default;

// For each counted colorant in reverse container order, a selector is always added, and a fix is
// added only when the colorant is not excluded. Example: counts of Gold and Cyan with Cyan
// excluded give one fix, for Gold, and two selectors.
void ReportSingleColorantInLayer::actOnLayer(Layer& layer)
{
    // This alert is a Warning, unlike the colorant-usage alerts, which are Errors.
    auto const alert = std::make_shared<LayerAlert>("ALERT_PS_0001", Severity::Warning, layer.getName());
    std::string const& layerName = alert->getLayerName();
    Checkers::SortedColorants const counted = mChecker.getSortedColorants();
    for (auto entry = counted.rbegin(); entry != counted.rend(); ++entry) {
        std::string const& colorant = entry->second;
        if (mExcluded.count(colorant) == 0)
            alert->addAction(std::make_shared<Fixes::FixOtherColorantsInLayer>(layerName, colorant));
        alert->addSelector(std::make_shared<Selections::SelectOtherColorantsInLayer>(layerName, colorant));
    }
    fixesAct(*alert, layer);
    alerts.push_back(alert);
}

} // namespace Nimbrel::AISorvanta::Visitors::Actors
