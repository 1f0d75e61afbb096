/*
 * Defines the module's menu items: two that open processing-steps windows and one that creates
 * erasor copies of selected objects. The last is enabled only while a current document exists.
 * When chosen, it collects selected art that passes the processing-step filter and copies it into
 * the layer from getOrCreateForErasorObejcts. It then runs three check-and-act walks on each copy:
 * set knockout, reset transparency, and paint every color white.
 */
#include "AISorvanta/MenuItems.h"

#include "AIPluginCore/AllColorsChecker.h"
#include "AIPluginCore/AllPaintStylesChecker.h"
#include "AIPluginCore/Art.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/CollectArt.h"
#include "AIPluginCore/Color.h"
#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/SelectedArtVisitorFilter.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/ProcessingStepsForObjectsWindow.h"
#include "AISorvanta/ProcessingStepsLayer.h"
#include "AISorvanta/ProcessingStepsWindow.h"
#include "AISorvanta/Visitors/Actors.h"
#include "AISorvanta/Visitors/ProcessingStepVisitors.h"
#include "AISorvanta/private/WindowSupport.h"

#include <memory>
#include <utility>
#include <vector>

namespace Nimbrel::AISorvanta {

namespace {

using AIPluginCore::MenuItem;
using AIPluginCore::Visitors::CheckAndActArtVisitor;
using AIPluginCore::Visitors::CollectArt;

// One check-and-act walk over the single object `art`, as if it were in `layer`.
void checkAndAct(std::shared_ptr<AIPluginCore::Art>& art, AIPluginCore::Layer& layer,
                 AIPluginCore::DocumentPtr& document,
                 std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
                 std::unique_ptr<AIPluginCore::Visitors::Actors::ArtActor> actor)
{
    // The visitor takes ownership of the checker and actor, so each call needs fresh ones.
    CheckAndActArtVisitor visitor(std::move(checker), std::move(actor));
    art->acceptArtVisitor(art, layer, document, visitor);
}

} // namespace

// Both window items are placed in the shared Nimbrel windows menu group obtained through
// getOrCreateNimbrelWindowsMenuGroup.
ProcessingStepsMenuItem::ProcessingStepsMenuItem(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message,
                                                 std::shared_ptr<ProcessingStepsWindow> window)
    : WindowMenuItem(plugin, message, std::move(window), MenuItem::getOrCreateNimbrelWindowsMenuGroup(plugin, message),
                     "Layer Metadata", kLoggerName)
{
}

ProcessingStepsMenuItem::~ProcessingStepsMenuItem() = default;

ProcessingStepsForObjectsMenuItem::ProcessingStepsForObjectsMenuItem(
    AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message,
    std::shared_ptr<ProcessingStepsForObjectsWindow> window)
    : WindowMenuItem(plugin, message, std::move(window), MenuItem::getOrCreateNimbrelWindowsMenuGroup(plugin, message),
                     "Processing Steps For Objects", kLoggerName)
{
}

ProcessingStepsForObjectsMenuItem::~ProcessingStepsForObjectsMenuItem() = default;

CreateErasorForProcessingStepObjectsMenuItem::CreateErasorForProcessingStepObjectsMenuItem(
    AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message)
    : MenuItem(plugin, message, MenuItem::getOrCreateNimbrelWindowsMenuGroup(plugin, message),
               "Create Erasor Objects", kLoggerName)
{
}

CreateErasorForProcessingStepObjectsMenuItem::~CreateErasorForProcessingStepObjectsMenuItem() = default;

ASErr CreateErasorForProcessingStepObjectsMenuItem::updateMenuItem(AIMenuMessage const& /*message*/)
{
    // Recomputed on every menu update, so the item follows whether a current document exists.
    enable(WindowSupport::currentDocument(getPlugin()) != nullptr);
    return kNoErr;
}

ASErr CreateErasorForProcessingStepObjectsMenuItem::goMenuItem(AIMenuMessage const& /*message*/)
{
    AIPluginCore::DocumentPtr document = WindowSupport::currentDocument(getPlugin());
    // This repeats the check from updateMenuItem, because the document may be gone by the time the
    // item is chosen.
    if (document == nullptr) return kNoErr;
    CollectArt collect;
    collect.addFilterInFront(std::make_unique<AIPluginCore::Visitors::SelectedArtVisitorFilter>());
    collect.addFilterInFront(std::make_unique<Visitors::ProcessingStepArtVisitorFilter>());
    collect.setGroupMode(CollectArt::kWholeWhenComplete);
    collect.setCompoundPathMode(CollectArt::kWholeWhenComplete);
    document->acceptArtVisitor(document, collect);
    std::vector<AIArtHandle> const selected = collect.getCollectedArt();
    // With nothing selected that passes both filters, the method returns before any layer is
    // created or changed.
    if (selected.empty()) return kNoErr;

    ProcessingStepsLayerPtr const layer = ProcessingStepsLayer::getOrCreateForErasorObejcts(document);
    std::vector<AIArtHandle> copies;
    // The copies are returned through an out-parameter; the walks below act only on these copies,
    // never on the selected originals.
    layer->copyArtIntoLayer(selected, copies);
    AIPluginCore::Color white;
    // One white color is made before the loop and given to every SetColor actor.
    white.makeWhite();
    for (AIArtHandle copy : copies) {
        // Each handle is wrapped in a shared Art because checkAndAct takes a shared pointer.
        auto art = std::make_shared<AIPluginCore::Art>(copy);
        // The three walks run in this fixed order on the same Art: knockout, then transparency
        // reset, then white colors.
        checkAndAct(art, *layer, document, std::make_unique<AIPluginCore::Visitors::Checkers::AllPaintStylesChecker>(),
                    std::make_unique<Visitors::Actors::SetToKnockout>());
        checkAndAct(art, *layer, document, std::make_unique<AIPluginCore::Visitors::Checkers::ArtChecker>(true),
                    std::make_unique<Visitors::Actors::ResetTransparency>());
        checkAndAct(art, *layer, document, std::make_unique<AIPluginCore::Visitors::Checkers::AllColorsChecker>(),
                    std::make_unique<Visitors::Actors::SetColor>(white));
    }
    return kNoErr;
}

} // namespace Nimbrel::AISorvanta
