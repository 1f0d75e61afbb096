/*
 * Controller for a panel that shows the processing step of the selected objects and puts them into
 * the layer of a chosen step. Its state is one JSON model. "current" describes the selection as
 * read from the document; "change" is the step to apply; "linkChangeToCurrent" makes "change"
 * follow "current"; "document" and "hasSelection" describe the context. The panel reads the model
 * through getModel and edits it through changeModel. A selection notifier and document switches
 * re-read the document through getModelInfoFromDocument. doAction's "set" and "copyAndSet" move or
 * copy the selected art into the step's layer and then repaint it with the layer's default colour.
 */
#include "AISorvanta/ProcessingStepsForObjectsWindow.h"

#include "AIPluginCore/CollectArt.h"
#include "AIPluginCore/Color.h"
#include "AIPluginCore/GetArtPaintStyles.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/SelectedArtVisitorFilter.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/ProcessingStepsLayer.h"
#include "AISorvanta/UpdatePaintStyleForProcessingStep.h"
#include "AISorvanta/Visitors/ProcessingStepVisitors.h"
#include "AISorvanta/private/WindowSupport.h"
#include "ArtMetadata/Info.h"
#include "ArtMetadata/InfoSet.h"
#include "ExtenderCore/Callable.h"
#include "SystemCore/LocalizationManager.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace Nimbrel::AISorvanta {

// The panel's extension identifier, passed to DialogController.
char const kProcessingStepsForObjectsWindowExtensionID[] =
    "com.nimbrel.illustrator.sorvanta.processingstepsforobjects";

namespace {

using AIPluginCore::Color;
using AIPluginCore::PaintStyle;
using AIPluginCore::Visitors::CollectArt;
using AIPluginCore::Visitors::SelectedArtVisitorFilter;
using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;
using ArtMetadata::ProcessingSteps::ProcessingStep;
using WindowSupport::Target;
using WindowSupport::text;

std::string translate(std::string const& key)
{
    // Looks the key up under this plug-in's logger name; the result is shown in the panel, for
    // example "mixed".
    return SystemCore::LocalizationManager::getInstance().localize(key, SystemCore::LocalizationSetup(kLoggerName));
}

// "current"."paint": how the selected art is painted, white and repeated colours left out.
std::string paintText(std::set<PaintStyle> const& styles)
{
    // Example: styles painted red, white and red give `colors` = [red], so one colour is
    // described.
    std::vector<Color> colors;
    for (PaintStyle const& style : styles) {
        Color const color = style.getColor();
        if (color.isWhite()) continue;
        bool repeated = false;
        // A pairwise comparison against the colours kept so far; this only stays cheap because
        // selections have few distinct paints.
        for (Color const& earlier : colors) repeated = repeated || earlier == color;
        if (!repeated) colors.push_back(color);
    }
    if (colors.empty()) return {};
    // Two or more distinct non-white colours are summarised, not listed.
    if (colors.size() > 1) return translate("Multiple Colors");
    Color const& color = colors.front();
    // A single colour made of several colorants (in the default mode) is shown as a mix rather
    // than by name.
    if (color.getColorants(Color::kColorantModeDefault).size() != 1) return translate("Mix Color");
    std::set<std::string> const names = color.getColorants(Color::kColorantModeRegistrationAsSpot);
    // With registration counted as a spot, the first name in the set's order is used; an empty
    // name is shown when there is none.
    std::string const name = names.empty() ? std::string() : *names.begin();
    char buffer[1024];
    // Example: a maximum tint of 0.456 gives lround(45.6) = 46, so the text is "46% " followed by
    // the name. A name too long for the buffer is cut off by snprintf.
    std::snprintf(buffer, sizeof buffer, "%d%% %s",
                  static_cast<int>(std::lround(color.getMaximumTint(Color::kColorantModeRegistrationAsSpot) * 100)),
                  name.c_str());
    return buffer;
}

// The colorant of the step to apply for the definition `info`: none when it has none, else the current
// colorant when there is one, else the definition's.
std::string fittingColorant(Info const& info, nlohmann::json const& model)
{
    // A definition without a colorant yields an empty colorant even when the selection has one.
    if (info.getColorant().empty()) return {};
    std::string const current = text(model, "current", "colorant");
    return current.empty() ? info.getColorant() : current;
}

// The selected art that "set" and "copyAndSet" move: a group or compound path all of whose parts are selected
// counts as one object.
std::vector<AIArtHandle> selectedArt(AIPluginCore::DocumentPtr& document)
{
    CollectArt collect(std::make_unique<SelectedArtVisitorFilter>());
    // With both modes, a fully selected group or compound path comes back as one handle, not as
    // its parts.
    collect.setGroupMode(CollectArt::kWholeWhenComplete);
    collect.setCompoundPathMode(CollectArt::kWholeWhenComplete);
    document->acceptArtVisitor(document, collect);
    return collect.getCollectedArt();
}

void copyCurrentIntoChange(nlohmann::json& model)
{
    // Only group, type and colorant are copied; "paint" in "change" is left to the caller.
    for (char const* key : {"group", "type", "colorant"}) model["change"][key] = text(model, "current", key);
}

// A changed selection re-reads the selection while the panel is ready.
constexpr WindowSupport::NotifierRegistration kArtSelectionChanged{
    "Register ProcessingStepsForObjectsWindow ArtChange", "AI Art Selection Changed Notifier", "changeSelection"};
using ArtSelectionChangedNotifier = WindowSupport::RegisteredNotifier<kArtSelectionChanged>;

// Refuses a new type or colorant (`what`, `value`) of the step to apply, for which no definition fits, saying
// why: no group chosen yet, or a type the group does not have. Answers false.
bool refuseStep(nlohmann::json const& model, char const* what, std::string const& value,
                SystemCore::TaskFace const& taskFace)
{
    std::string const group = text(model, "change", "group");
    // `what` is one of the literals "type" or "colorant", so its first letter tells them apart.
    if (group.empty() && what[0] == 't')
        WindowSupport::addMessage(taskFace, SystemCore::StatusMessage::kError, "No group",
                                  "Choose a processing-step group before the type \"%0\"", {value});
    else if (group.empty())
        WindowSupport::addMessage(taskFace, SystemCore::StatusMessage::kError, "No group",
                                  "Choose a processing-step group before the colorant \"%0\"", {value});
    else
        WindowSupport::addMessage(taskFace, SystemCore::StatusMessage::kError, "Unknown type",
                                  "The processing-step group \"%0\" has no type \"%1\"",
                                  {group, what[0] == 't' ? value : text(model, "change", "type")});
    // Always false, so callers can return this call's result as their own.
    return false;
}

} // namespace

ProcessingStepsForObjectsWindow::ProcessingStepsForObjectsWindow(AIPluginCore::Plugin& plugin,
                                                                 SPInterfaceMessage const& message)
    : DialogController(plugin, kProcessingStepsForObjectsWindowExtensionID)
{
    // Listeners are registered here only when CSXS PlugPlug setup has finished.
    if (isCSXSPlugPlugSetupComplete()) registerCSXSEventListeners();
    // The notifier is given this window, so it must not outlive it; the destructor releases it
    // first.
    mArtSelectionChangedNotifier = std::make_shared<ArtSelectionChangedNotifier>(plugin, message, *this);
}

// The explicit reset runs before any other member or base class is destroyed, so the notifier goes
// while the window is still whole.
ProcessingStepsForObjectsWindow::~ProcessingStepsForObjectsWindow() { mArtSelectionChangedNotifier.reset(); }

void ProcessingStepsForObjectsWindow::onWindowOpened()
{
    DialogController::onWindowOpened();
    // A model that is already an object survives, keeping "change" and the link flag between
    // openings.
    if (!mModel.is_object()) mModel = nlohmann::json::object();
    getModelInfoFromDocument();
    sendModelChanged();
}

void ProcessingStepsForObjectsWindow::onWindowClosed()
{
    // Cleared on close, so the next getModel or opening rebuilds it from the document.
    mModel = nlohmann::json::object();
    CEPWindowController::onWindowClosed();
}

void ProcessingStepsForObjectsWindow::getModelInfoFromDocument()
{
    mDocument = WindowSupport::currentDocument(getPlugin());
    // Set only when absent, so the user's choice survives every re-read.
    if (!mModel.contains("linkChangeToCurrent")) mModel["linkChangeToCurrent"] = false;
    // With no document, only the validity changes; "current" and "change" keep their previous
    // values.
    if (mDocument == nullptr) {
        mModel["document"]["valid"] = false;
        return;
    }
    mModel["document"]["valid"] = true;

    Visitors::GetAssignedProccesingSteps steps(std::make_unique<SelectedArtVisitorFilter>());
    mDocument->acceptArtVisitor(mDocument, steps);
    std::set<ProcessingStep> const found = steps.getProcessingSteps();
    nlohmann::json& current = mModel["current"];
    // One distinct step shows its fields; no step shows empty strings; several show the translated
    // "mixed" in every field.
    if (found.size() == 1) {
        current["group"] = found.begin()->getGroup();
        current["type"] = found.begin()->getType();
        current["colorant"] = found.begin()->getColorant();
    } else {
        std::string const shown = found.empty() ? std::string() : translate("mixed");
        for (char const* key : {"group", "type", "colorant"}) current[key] = shown;
    }

    AIPluginCore::Visitors::GetArtPaintStyles paints(std::make_unique<SelectedArtVisitorFilter>());
    mDocument->acceptArtVisitor(mDocument, paints);
    current["paint"] = paintText(paints.getPaintStyles());
    // Uses the same grouping rules as doAction, so "hasSelection" matches what "set" would act on.
    mModel["hasSelection"] = !selectedArt(mDocument).empty();

    // When linked, "change" is overwritten on every re-read and its paint reset to -1.0. When not
    // linked, "change" is only created, once, when it is missing.
    if (mModel["linkChangeToCurrent"] == true) {
        copyCurrentIntoChange(mModel);
        mModel["change"]["paint"] = -1.0;
    } else if (!mModel.contains("change")) {
        mModel["change"] = {{"group", ""}, {"type", ""}, {"colorant", ""}, {"paint", -1.0}};
    }
}

nlohmann::json ProcessingStepsForObjectsWindow::getModel()
{
    // An empty model, as left by onWindowClosed, is rebuilt before it is returned.
    if (!mModel.is_object() || mModel.empty()) {
        mModel = nlohmann::json::object();
        getModelInfoFromDocument();
    }
    // Added on every call, and only when there is a document; mModel is not cleared of an older ID
    // otherwise.
    if (mDocument != nullptr) mModel["documentID"] = mDocument->getID();
    return mModel;
}

bool ProcessingStepsForObjectsWindow::changeModel(std::string const& change, nlohmann::json const& parameters,
                                                  SystemCore::TaskFace const& taskFace)
{
    // Changes are ignored, yet reported as handled, while there is no model object.
    if (!mModel.is_object()) return true;
    if (change == "changeDocument" || change == "changeSelection") {
        // Marked invalid first; getModelInfoFromDocument sets it true again when a document is
        // found.
        if (change == "changeDocument") mModel["document"]["valid"] = false;
        getModelInfoFromDocument();
        sendModelChanged();
        return true;
    }
    InfoSet const& infos = InfoSet::getInstance();
    if (change == "setChangeGroup") {
        std::string const group = ExtenderCore::Callable::getStringParameter(parameters, "group");
        // Choosing the group already set is a no-op: no message and no model-changed event.
        if (group == text(mModel, "change", "group")) return true;
        if (group.empty()) {
            // No processing step: nothing is set, and there is nothing to move or copy into.
            for (char const* key : {"group", "type", "colorant"}) mModel["change"][key] = "";
        } else {
            // Fallbacks in order: the definition for the selection's current type within the new
            // group, then the group's default, then the definition with an empty type. Example: if
            // the selection's type is not in the group, the group's default type is taken.
            Info const* info = infos.getInfo(group, text(mModel, "current", "type"));
            if (info == nullptr) info = infos.getDefaultFromGroup(group);
            if (info == nullptr) info = infos.getInfo(group, "");
            // An unknown group is refused as a whole: the step to apply stays as it was.
            if (info == nullptr) {
                // Tells an unknown group apart from a known group that offers no fitting type.
                if (infos.getGroups().count(group) == 0)
                    WindowSupport::addError(taskFace, "Unknown group", "There is no processing-step group \"%0\"",
                                            group);
                else // a group without a default type, whose types the selection's type is none of
                    WindowSupport::addError(
                        taskFace, "No default type",
                        "The processing-step group \"%0\" has no default type, and the selected objects have none of its types",
                        group);
                // Refused without touching the model and without sending a change.
                return false;
            }
            mModel["change"]["group"] = group;
            mModel["change"]["type"] = info->getType();
            // The colorant follows the chosen definition: empty if it has none, else the
            // selection's colorant, else the definition's own.
            mModel["change"]["colorant"] = fittingColorant(*info, mModel);
        }
    } else if (change == "setChangeType") {
        std::string const type = ExtenderCore::Callable::getStringParameter(parameters, "type");
        if (type == text(mModel, "change", "type")) return true;
        // Looked up within the group already chosen in "change"; when nothing fits, refuseStep
        // explains whether the group is missing or lacks this type.
        Info const* const info = infos.getInfo(text(mModel, "change", "group"), type);
        if (info == nullptr) return refuseStep(mModel, "type", type, taskFace);
        mModel["change"]["type"] = type;
        mModel["change"]["colorant"] = fittingColorant(*info, mModel);
    } else if (change == "setChangeColorant") {
        std::string const colorant = ExtenderCore::Callable::getStringParameter(parameters, "colorant");
        if (colorant == text(mModel, "change", "colorant")) return true;
        Info const* const info = infos.getInfo(text(mModel, "change", "group"), text(mModel, "change", "type"));
        if (info == nullptr) return refuseStep(mModel, "colorant", colorant, taskFace);
        // A definition without a colorant silently keeps the old colorant, but the call still
        // sends the model and succeeds.
        if (!info->getColorant().empty()) mModel["change"]["colorant"] = colorant;
    } else if (change == "setLinkChangeToCurrent") {
        bool const link = ExtenderCore::Callable::getBooleanParameter(parameters, "link");
        // `value` with a default treats a missing flag as false.
        if (mModel.value("linkChangeToCurrent", false) == link) return true;
        mModel["linkChangeToCurrent"] = link;
        // Switching the link on copies "current" at once; switching it off leaves "change" as it
        // stands.
        if (link) copyCurrentIntoChange(mModel);
    } else {
        // Any other change name is reported as an error and refused.
        WindowSupport::reportUnknownChange(change, taskFace);
        return false;
    }
    // Reached only by changes that altered the model.
    sendModelChanged();
    return true;
}

bool ProcessingStepsForObjectsWindow::doAction(std::string const& action, nlohmann::json const& /*parameters*/,
                                               SystemCore::TaskFace const& taskFace)
{
    // Actions other than "set" and "copyAndSet" are ignored and count as handled.
    bool const copy = action == "copyAndSet";
    if (!copy && action != "set") return true;
    // With no document there is nothing to do and the action succeeds; a document that is not in
    // front fails the action.
    switch (WindowSupport::checkTarget(getPlugin(), mDocument, taskFace)) {
    case Target::kNoDocument: return true;
    case Target::kNotCurrent: return false;
    case Target::kCurrent: break;
    }
    // Collected again at action time rather than taken from the model, so the art moved is the
    // selection of this moment.
    std::vector<AIArtHandle> collected = selectedArt(mDocument);
    if (collected.empty()) {
        WindowSupport::addMessage(taskFace, SystemCore::StatusMessage::kError, "Nothing selected",
                                  "Select the objects to put into the layer of the processing step", {});
        return false;
    }

    ProcessingStep const step(text(mModel, "change", "group"), text(mModel, "change", "type"),
                              text(mModel, "change", "colorant"));
    // The step is validated before any layer is looked up or created, so an undefined step never
    // gets a layer.
    if (InfoSet::getInstance().getInfo(step) == nullptr) {
        WindowSupport::addMessage(taskFace, SystemCore::StatusMessage::kError, "No processing step",
                                  "Choose the processing-step group and type to put the selected objects into", {});
        return false;
    }
    // Safe to call here only because checkTarget has just confirmed mDocument is the current
    // document; this call throws otherwise.
    ProcessingStepsLayerPtr const layer = ProcessingStepsLayer::getOrCreateByProcessingStep(mDocument, step);
    Color color;
    // Only the layer of an "anywhere" step gets a real colour here; other layers get a default
    // Color.
    layer->getDefaultColor(color);

    std::vector<AIArtHandle> copies;
    // When copying, only the copies are collected for repainting and the originals keep their
    // paint.
    if (copy)
        layer->copyArtIntoLayer(collected, copies);
    else
        layer->moveArtIntoLayer(collected);
    // No repainting when the layer has no colour of its own.
    if (color.getAIColor().kind == kNoneColor) return true;
    UpdatePaintStyleForProcessingStep update(*layer, color, mDocument);
    for (AIArtHandle art : copy ? copies : collected) update.perform(art, taskFace);
    return true;
}

} // namespace Nimbrel::AISorvanta
