/*
 * A rule that checks whether a document's processing-step layers are set up correctly. It first
 * finds the host document behind the Trevalis document. It then works out, once, the colorant sets
 * of the art outside processing-step layers, a snapshot of the layer list and a reference box.
 * Then it runs a fixed series of passes. Each pass walks the whole document with one checker and
 * one report actor, and every actor appends to the same alert list, so alerts come out in pass
 * order.
 */
#include "AISorvanta/ProcessingStepsCompliant.h"

#include "AIPluginCore/Artboard.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/GetArtBoundingBox.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/PageBox.h"
#include "AIPluginCore/ProcessingStepsLayersVisitorFilter.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/Visitors/ProcessingStepVisitors.h"
#include "AISorvanta/Visitors/ReportActors.h"
#include "AISorvanta/private/Trevalis/LayerWalk.h"
#include "ArtMetadata/Info.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::AISorvanta::Trevalis::Rules {

namespace {

using AIPluginCore::DocumentPtr;
using AIPluginCore::Visitors::GetArtBoundingBox;
using AIPluginCore::Visitors::ProcessingStepsLayersVisitorFilter;
using Nimbrel::Trevalis::Alerts::AlertList;
using NestedBounds = GetArtBoundingBox::NestedBoundsItem;
using namespace AISorvanta::Visitors::Checkers;
using namespace AISorvanta::Visitors::Actors;

// The page boxes of the first artboard that may stand for the reference, in order of preference.
constexpr char const* kReferencePageBoxes[] = {"bleed", "trim", "art", "crop", "media"};

// Walks the whole document with one checker and its report actor.
void runPass(DocumentPtr& document, std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
             std::unique_ptr<AIPluginCore::Visitors::Actors::ArtActor> actor)
{
    // The visitor takes ownership of both objects. Moving a unique_ptr keeps the object where it
    // is, so an actor built from a reference to the checker still sees a live checker for the
    // whole walk.
    AIPluginCore::Visitors::CheckAndActArtVisitor visitor(std::move(checker), std::move(actor));
    document->acceptArtVisitor(document, visitor);
}

// The nested bounds of the art of the layers carrying the structural step of that type; false when there is
// no such art.
bool measureStructuralArt(DocumentPtr& document, std::string const& type, NestedBounds& bounds)
{
    // Only the group and type are given, so the step matches layers by the structural group and
    // this type alone.
    ArtMetadata::ProcessingSteps::ProcessingStep const step(ArtMetadata::ProcessingSteps::Info::kStructuralGroup,
                                                            type);
    // The filter limits the measurement to art in layers carrying this step, so art on other
    // layers never widens the box.
    GetArtBoundingBox measure(GetArtBoundingBox::kGeometricBounds, true,
                              std::make_unique<ProcessingStepsLayersVisitorFilter>(step));
    document->acceptArtVisitor(document, measure);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The corners serve only as the "anything measured?" test. On false, `bounds` is left as the
    // caller passed it, which lets the caller try the next source with the same object.
    if (!measure.getBounds(x1, y1, x2, y2)) return false;
    bounds = measure.getAllBounds();
    return true;
}

// Normalises two corners into a min/max box whatever their order, e.g. (10, 50, 30, 20) becomes
// (10, 20)–(30, 50).
NestedBounds boxOf(double x1, double y1, double x2, double y2)
{
    return NestedBounds(GetArtBoundingBox::Box(GetArtBoundingBox::Point(std::min(x1, x2), std::min(y1, y2)),
                                               GetArtBoundingBox::Point(std::max(x1, x2), std::max(y1, y2))));
}

// What art of "OffBleedArea" layers may not touch: the structural bleed art, else the structural cutting art,
// else a page box of the first artboard, else that artboard. In millimetres, y up.
NestedBounds referenceBounds(DocumentPtr& document)
{
    NestedBounds bounds;
    // The `||` short-circuits, so cutting art is measured only when no structural bleed art
    // exists.
    if (measureStructuralArt(document, "Bleed", bounds) || measureStructuralArt(document, "Cutting", bounds))
        return bounds;
    // Index 0 is the first artboard; no other artboard is consulted.
    AIPluginCore::Artboard const artboard(document, 0);
    for (char const* name : kReferencePageBoxes) {
        AIPluginCore::PageBox box(name);
        // The first page box that the artboard gives, in the order of kReferencePageBoxes, wins; a
        // bleed box is therefore preferred over a trim box.
        if (artboard.getPageBox(name, true, box)) return boxOf(box.x1, box.y1, box.x2, box.y2);
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Its result is not tested: this is the last fallback and its corners are used as they come
    // back.
    artboard.getBounds(x1, y1, x2, y2);
    return boxOf(x1, y1, x2, y2);
}

} // namespace

// The identifier handed to the Rule base class by the constructor.
char const* const ProcessingStepsCompliant::kType = "RULE_PS_0001";

ProcessingStepsCompliant::ProcessingStepsCompliant() : Rule(kType) {}

ProcessingStepsCompliant::~ProcessingStepsCompliant() = default;

AlertList ProcessingStepsCompliant::check(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    // A walk over a document that is not in front would visit nothing and report a clean document.
    DocumentPtr host = currentHostDocument(document, taskFace, "ProcessingStepsCompliant::check");

    // The artwork's colorants A, the process colorants the artwork does not use M, and S = A + M.
    AISorvanta::Visitors::GetProccesingStepsArtColorants artwork(ProcessingStepsLayersVisitorFilter::kWithoutStep);
    host->acceptArtVisitor(host, artwork);
    std::set<std::string> const artworkColorants = artwork.getColorants();
    std::set<std::string> missingProcessColorants;
    std::set<std::string> allowedColorants = artworkColorants;
    // Example: if the forbidden list holds four process inks plus a special one, and the artwork
    // uses only one process ink, then M gets the other three process inks and S gets A plus those
    // three. Special colorants never enter M or S.
    for (std::string const& name : CheckColorantsNotUsedInLayers::kForbiddenColorants) {
        if (CheckColorantsNotUsedInLayers::kForbiddenSpecialColorants.count(name) != 0) continue;
        if (artworkColorants.count(name) != 0) continue;
        missingProcessColorants.insert(name);
        allowedColorants.insert(name);
    }

    // Taken before any pass runs and handed to the layer-order checker as the order to judge
    // against.
    std::vector<AIPluginCore::LayerPtr> const layers = host->getLayers(host);
    // Computed once and shared by the overlap checker and its reporter in the last pass, so both
    // use the same box.
    NestedBounds const reference = referenceBounds(host);

    // Shared by every actor below; nothing is cleared between passes.
    AlertList alerts;
    {
        auto checker = std::make_unique<CheckCorrectPSConfiguration>();
        // The actor is built from `*checker` before the move, so it keeps a reference to the
        // checker object the visitor will own.
        auto actor = std::make_unique<ReportIncorrectPSConfiguration>(alerts, *checker);
        runPass(host, std::move(checker), std::move(actor));
    }
    {
        auto checker = std::make_unique<CheckLayerOrder>(layers);
        auto actor = std::make_unique<ReportLayerOrder>(alerts, *checker);
        runPass(host, std::move(checker), std::move(actor));
    }
    {
        // A is checked first, with M as the second set; the next pass swaps the two sets.
        auto checker = std::make_unique<CheckColorantsNotUsedInLayers>(artworkColorants, missingProcessColorants);
        auto actor = std::make_unique<ReportColorantsUsedInLayers>(alerts, *checker);
        runPass(host, std::move(checker), std::move(actor));
    }
    // Skipped when the artwork already uses every non-special process colorant, so that pass would
    // have no colorants to look for.
    if (!missingProcessColorants.empty()) {
        auto checker = std::make_unique<CheckColorantsNotUsedInLayers>(missingProcessColorants, artworkColorants);
        auto actor = std::make_unique<ReportProcessColorantsUsedInLayers>(alerts, *checker);
        runPass(host, std::move(checker), std::move(actor));
    }
    {
        auto checker = std::make_unique<CheckSingleColorantInLayer>();
        // Only the reporter gets S, the set of colorants it accepts.
        auto actor = std::make_unique<ReportSingleColorantInLayer>(alerts, *checker, allowedColorants);
        runPass(host, std::move(checker), std::move(actor));
    }
    runPass(host, std::make_unique<CheckNoKnockOutObjectsInLayers>(),
            std::make_unique<ReportPaintInteractionBetweenLayers>(alerts));
    runPass(host, std::make_unique<CheckTransparencyInLayer>(), std::make_unique<ReportTransparencyInLayer>(alerts));
    runPass(host, std::make_unique<CheckStrokeOnlyInLayer>(), std::make_unique<ReportNonStrokedObjectsInLayer>(alerts));
    runPass(host, std::make_unique<CheckFillOnlyInLayer>(), std::make_unique<ReportNonFilledObjectsInLayer>(alerts));
    // A minimum of 0.0 paired with the zero-tint reporter.
    runPass(host, std::make_unique<CheckMinimumColorantValueInLayer>(0.0, false),
            std::make_unique<ReportZeroTintColorantInLayer>(alerts));
    runPass(host, std::make_unique<CheckNoClipPathsInLayer>(), std::make_unique<ReportClipPathsInLayer>(alerts));
    runPass(host, std::make_unique<CheckNoImagesInLayer>(), std::make_unique<ReportImagesInLayer>(alerts));
    runPass(host, std::make_unique<CheckNoPlacedInLayer>(), std::make_unique<ReportPlacedInLayer>(alerts));
    runPass(host, std::make_unique<CheckNoRegistrationColorInLayer>(),
            std::make_unique<ReportRegistrationColorInLayer>(alerts));
    // The last pass; `reference` is the box from referenceBounds: bleed art, cutting art, a page
    // box or the artboard.
    runPass(host, std::make_unique<CheckArtOverlapInLayer>(reference),
            std::make_unique<ReportArtOverlapInLayer>(alerts, reference));
    return alerts;
}

} // namespace Nimbrel::AISorvanta::Trevalis::Rules
