/*
 * Drives the processing-steps panel. It keeps a JSON model of the current document's layers and
 * their stored processing steps, sends that model to the panel, and writes the panel's edits back
 * to the layers. Host notifiers for layer deletion, set and options changes mark every tracked
 * document's layers as possibly changed and ask the window to re-read the document; a selection
 * change may drop a report whose severity is Ok. getModelInfoFromDocument merges layer entries
 * into mModel, and getModel adds colorant and preflight data taken from the document's current
 * report. changeModel and doAction edit steps, rename layers, set colorants or run a preflight,
 * then send the model again.
 */
#include "AISorvanta/ProcessingStepsWindow.h"

#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/Color.h"
#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/LayerVisitorFilter.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/SorvantaDocument.h"
#include "AISorvanta/TrevalisDocument.h"
#include "AISorvanta/Visitors/Actors.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/private/WindowSupport.h"
#include "ArtMetadata/Info.h"
#include "ArtMetadata/InfoSet.h"
#include "ExtenderCore/Callable.h"
#include "HostSDK/AILayerSuite.h"
#include "Trevalis/Report.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Nimbrel::AISorvanta {

// The extension ID the DialogController base is built with.
char const kProcessingStepsWindowExtensionID[] = "com.nimbrel.illustrator.sorvanta.processingsteps";

namespace {

using AIPluginCore::DocumentPtr;
using AIPluginCore::Layer;
using AIPluginCore::LayerPtr;
using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;
using ArtMetadata::ProcessingSteps::ProcessingStep;
using Nimbrel::Trevalis::Alerts::Alert;
using WindowSupport::Target;

// The "processingSteps" entry of a model layer.
nlohmann::json stepModel(ProcessingStep const& step)
{
    // Group and type are always written; "colorant" is added only when the step has one, so
    // getModel's hasColorant test sees only steps that carry a colorant.
    nlohmann::json model = {{"group", step.getGroup()}, {"type", step.getType()}};
    if (!step.getColorant().empty()) model["colorant"] = step.getColorant();
    return model;
}

// The layer's stored step; the empty step when it stores none.
ProcessingStep storedStep(Layer const& layer)
{
    ProcessingStep step;
    // A failed read replaces whatever getProcessingStep left in the step with a
    // default-constructed one.
    if (!layer.getProcessingStep(step)) step = ProcessingStep();
    return step;
}

// The first layer of the document named `name`; null, with the messages, when none.
LayerPtr getLayerByName(DocumentPtr& document, std::string const& name, SystemCore::TaskFace const& taskFace)
{
    // Layers are compared by name in the document's order, so when names repeat only the first
    // layer with that name can ever be edited.
    for (LayerPtr const& layer : document->getLayers(document))
        if (layer->getName() == name) return layer;
    NIMBREL_LOG_DEBUG(getLogger(), "Layer " << name << " not found");
    WindowSupport::addError(taskFace, "Layer not found", "Layer %0 not found", name);
    return nullptr;
}

// The first entry of the model's "layers" named `name`; null, with the messages, when none.
nlohmann::json* getModelLayerByName(nlohmann::json& model, std::string const& name,
                                    SystemCore::TaskFace const& taskFace)
{
    // A model without "layers", or with a non-array there, has no entries to match and so always
    // reports an error.
    auto const layers = model.find("layers");
    if (layers != model.end() && layers->is_array())
        for (nlohmann::json& entry : *layers)
            if (WindowSupport::text(entry, "name") == name) return &entry;
    NIMBREL_LOG_DEBUG(getLogger(), "Model layer " << name << " not found");
    WindowSupport::addError(taskFace, "Model Layer not found", "Model Layer %0 not found", name);
    return nullptr;
}

// Stores the step made of `group`, `type` and `colorant` on the layer and in its model entry, with the type and
// colorant fitted to the definition `info` (when there is one; `useDefaults` takes its type).
void updateLayerModel(std::string const& group, std::string const& type, bool useDefaults,
                      std::string const& colorant, Info const* info, Layer& layer, nlohmann::json& modelLayer)
{
    std::string newType = type;
    std::string newColorant = colorant;
    // With a definition, useDefaults replaces the type by the definition's type, and the colorant
    // follows the definition: it is cleared when the definition has none, filled from it when the
    // caller gives none, and kept otherwise. E.g. definition colorant "X" with given colorant ""
    // stores "X"; definition colorant "" stores "" whatever was given.
    if (info != nullptr) {
        if (useDefaults) newType = info->getType();
        if (info->getColorant().empty())
            newColorant.clear();
        else if (newColorant.empty())
            newColorant = info->getColorant();
    } else if (useDefaults) {
        newType.clear();
        newColorant.clear();
    }
    ProcessingStep const step(group, newType, newColorant);
    // The layer and its model entry get the same step, so the panel shows what is stored without
    // reading the layer again.
    layer.setProcessingStep(step);
    modelLayer["processingSteps"] = stepModel(step);
}

// Every top-level layer of the current document, as the host's layer suite counts them; a host failure throws.
std::vector<Layer> hostLayers(DocumentPtr const& document)
{
    // Layers are read straight from the host's layer suite, and each handle is wrapped together
    // with the document.
    ASInt32 count = 0;
    if (sAILayer->CountLayers(&count) != kNoErr) throw AIPluginCore::Exceptions::Exception("CountLayers failed");
    std::vector<Layer> layers;
    for (ASInt32 index = 0; index < count; ++index) {
        AILayerHandle layer = nullptr;
        // Any failure throws and abandons the whole list, so callers never act on a partial set.
        if (sAILayer->GetNthLayer(index, &layer) != kNoErr)
            throw AIPluginCore::Exceptions::Exception("GetNthLayer failed");
        layers.emplace_back(document, layer);
    }
    return layers;
}

// Null for a null document or any document that is not a SorvantaDocument; callers treat both
// cases as having no report.
SorvantaDocument* sorvantaDocument(DocumentPtr const& document)
{
    return dynamic_cast<SorvantaDocument*>(document.get());
}

// The window's host notifiers: layers deleted, set or changed re-read the document, a changed selection
// re-reads the selection.
constexpr WindowSupport::NotifierRegistration kLayerDeletion{
    "Register ProcessingStepsWindow DeleteLayer", "AI Layer Deletion Notifier", "changeDocument"};
constexpr WindowSupport::NotifierRegistration kLayerSet{"Register ProcessingStepsWindow SetLayer",
                                                        "AI Layer Set Notifier", "changeDocument"};
constexpr WindowSupport::NotifierRegistration kLayerOptions{
    "Register ProcessingStepsWindow LayerOptions", "AI Layer Options Notifier", "changeDocument"};
constexpr WindowSupport::NotifierRegistration kArtSelectionChanged{
    "Register ProcessingStepsWindow ArtChange", "AI Art Selection Changed Notifier", "changeSelection"};

// A notifier of layer changes: first tells every tracked document that its layers may have changed, whether
// or not the panel is open (a report must not outlive a rename made while it is closed), then sends the
// window its change as every notifier does.
template <WindowSupport::NotifierRegistration const& registration>
class LayerNotifier : public WindowSupport::RegisteredNotifier<registration> {
public:
    using WindowSupport::RegisteredNotifier<registration>::RegisteredNotifier;
    ASErr notify(AINotifierMessage const& message) override
    {
        // Without a document tracker the marking is skipped but the message is still forwarded;
        // null entries in the tracker are skipped.
        if (AIPluginCore::DocumentTracker const* const tracker = this->getPlugin().getDocumentTracker())
            for (DocumentPtr const& document : tracker->getDocuments())
                if (document != nullptr) document->layersMayHaveChanged();
        return WindowSupport::RegisteredNotifier<registration>::notify(message);
    }
};
using LayerDeletionNotifier = LayerNotifier<kLayerDeletion>;
using LayerSetNotifier = LayerNotifier<kLayerSet>;
using LayerOptionsNotifier = LayerNotifier<kLayerOptions>;
using ArtSelectionChangedNotifier = WindowSupport::RegisteredNotifier<kArtSelectionChanged>;

} // namespace

ProcessingStepsWindow::ProcessingStepsWindow(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message)
    : DialogController(plugin, kProcessingStepsWindowExtensionID)
{
    // Event listeners are registered here only when the CSXS PlugPlug setup has already completed.
    if (isCSXSPlugPlugSetupComplete()) registerCSXSEventListeners();
    // Each notifier is given the window itself, so it refers to this object for as long as it
    // lives.
    mLayerDeletionNotifier = std::make_shared<LayerDeletionNotifier>(plugin, message, *this);
    mLayerSetNotifier = std::make_shared<LayerSetNotifier>(plugin, message, *this);
    mLayerOptionsNotifier = std::make_shared<LayerOptionsNotifier>(plugin, message, *this);
    mArtSelectionChangedNotifier = std::make_shared<ArtSelectionChangedNotifier>(plugin, message, *this);
}

ProcessingStepsWindow::~ProcessingStepsWindow()
{
    // The notifiers are released in reverse order of their creation, before the rest of the window
    // is torn down.
    mArtSelectionChangedNotifier.reset();
    mLayerOptionsNotifier.reset();
    mLayerSetNotifier.reset();
    mLayerDeletionNotifier.reset();
}

void ProcessingStepsWindow::onWindowOpened()
{
    DialogController::onWindowOpened();
    // A model that is not an object, e.g. null, becomes an empty object so that the reads below
    // can index into it.
    if (!mModel.is_object()) mModel = nlohmann::json::object();
    getModelInfoFromDocument();
    sendModelChanged();
}

void ProcessingStepsWindow::onWindowClosed()
{
    // Emptying the model on close makes getModel rebuild it from the document the next time it is
    // asked for.
    mModel = nlohmann::json::object();
    CEPWindowController::onWindowClosed();
}

void ProcessingStepsWindow::getModelInfoFromDocument()
{
    // mDocument is replaced on every read, so later changes and actions target the document read
    // here.
    mDocument = WindowSupport::currentDocument(getPlugin());
    if (mDocument == nullptr) {
        // Without a current document only the validity flag is written; any layer entries already
        // present stay as they are.
        mModel["document"]["valid"] = false;
        return;
    }
    mModel["document"]["valid"] = true;
    nlohmann::json& entries = mModel["layers"];
    if (!entries.is_array()) entries = nlohmann::json::array();
    std::vector<LayerPtr> const layers = mDocument->getLayers(mDocument);
    for (LayerPtr const& layer : layers) {
        std::string const name = layer->getName();
        bool known = false;
        // Existing entries are matched by name and left untouched, so edits already in the model
        // survive; only layers with a new name get an entry built from their stored step.
        for (nlohmann::json const& entry : entries) known = known || WindowSupport::text(entry, "name") == name;
        if (!known) entries.push_back({{"name", name}, {"processingSteps", stepModel(storedStep(*layer))}});
    }
    // Entries of layers that are gone, as long as there are more entries than layers.
    for (auto entry = entries.begin(); entry != entries.end() && entries.size() > layers.size();) {
        // The pruning stops once entries and layers are equal in number. E.g. a rename of C to D
        // in layers A, B, C adds D, giving 4 entries for 3 layers, so C's entry is removed.
        std::string const name = WindowSupport::text(*entry, "name");
        bool const present = std::any_of(layers.begin(), layers.end(),
                                         [&](LayerPtr const& layer) { return layer->getName() == name; });
        // erase returns the following entry, so the iterator is advanced by hand only when the
        // entry stays.
        entry = present ? entry + 1 : entries.erase(entry);
    }
}

nlohmann::json ProcessingStepsWindow::getModel()
{
    // An empty or non-object model, as left after closing, is first rebuilt from the current
    // document.
    if (!mModel.is_object() || mModel.empty()) {
        mModel = nlohmann::json::object();
        getModelInfoFromDocument();
    }
    // With no document the model is returned without any refresh of colorant, ID or report data.
    if (mDocument == nullptr) return mModel;
    nlohmann::json& layers = mModel["layers"];
    if (!layers.is_array()) layers = nlohmann::json::array();
    // hasColorant is true when at least one entry's step holds a "colorant" key.
    mModel["hasColorant"] = std::any_of(layers.begin(), layers.end(), [](nlohmann::json const& entry) {
        auto const step = entry.find("processingSteps");
        return step != entry.end() && step->is_object() && step->contains("colorant");
    });
    mModel["documentID"] = mDocument->getID();
    SorvantaDocument* const document = sorvantaDocument(mDocument);
    // getCurrentReport itself drops a report made before the layers changed, so a stale report
    // shows up here as none.
    std::shared_ptr<Nimbrel::Trevalis::Report> const report =
        document == nullptr ? nullptr : document->getCurrentReport();
    if (report == nullptr) {
        // Without a report, preflight data is removed from the model and from every entry, so
        // earlier results do not linger.
        mModel.erase("preflight");
        for (nlohmann::json& entry : layers)
            if (entry.is_object()) entry.erase("preflight");
        return mModel;
    }
    mModel["preflight"] = {{"reportID", report->getInstanceID()},
                           {"severity", Alert::SeverityToString(report->getSeverity())}};
    // Severities are keyed by layer name; an entry the report does not rate loses its earlier
    // severity instead of keeping it.
    auto const severities = report->getSeveritiesForLayers();
    for (nlohmann::json& entry : layers) {
        if (!entry.is_object()) continue;
        auto const rated = severities.find(WindowSupport::text(entry, "name"));
        if (rated == severities.end())
            entry.erase("preflight");
        else
            entry["preflight"] = {{"severity", Alert::SeverityToString(rated->second)}};
    }
    return mModel;
}

bool ProcessingStepsWindow::changeModel(std::string const& change, nlohmann::json const& parameters,
                                        SystemCore::TaskFace const& taskFace)
{
    // Changes are ignored, but still reported as handled, while the model is not an object.
    if (!mModel.is_object()) return true;
    if (change == "changeDocument") {
        mModel["document"]["valid"] = false;
        nlohmann::json& layers = mModel["layers"];
        // The layer list is replaced by an empty value of the same JSON type, so
        // getModelInfoFromDocument rebuilds every entry from the layers' stored steps.
        layers = nlohmann::json(layers.type());
        getModelInfoFromDocument();
        sendModelChanged();
        return true;
    }
    if (change == "changeSelection") {
        SorvantaDocument* const document = sorvantaDocument(mDocument);
        auto const report = document == nullptr ? nullptr : document->getCurrentReport();
        // On a selection change only a report with Ok severity is dropped; a report with any other
        // severity stays.
        if (report != nullptr && report->getSeverity() == Alert::Severity::Ok) {
            document->resetCurrentReport();
            sendModelChanged();
        }
        return true;
    }
    // The change name picks the parameter key that holds the new value; the first letter of that
    // key (g, t or c) later picks the branch.
    char const* valueKey = change == "setProcessingStepsGroup"      ? "group"
                           : change == "setProcessingStepsType"     ? "type"
                           : change == "setProcessingStepsColorant" ? "colorant"
                                                                    : nullptr;
    if (valueKey == nullptr) {
        // An unknown change is reported through the task face and returns false.
        WindowSupport::reportUnknownChange(change, taskFace);
        return false;
    }
    std::string const layerName = ExtenderCore::Callable::getStringParameter(parameters, "layerName");
    std::string const value = ExtenderCore::Callable::getStringParameter(parameters, valueKey);
    // Edits apply only to mDocument: with no document the change is a no-op returning true, and
    // when mDocument is not the current document the change fails.
    switch (WindowSupport::checkTarget(getPlugin(), mDocument, taskFace)) {
    case Target::kNoDocument: return true;
    case Target::kNotCurrent: return false;
    case Target::kCurrent: break;
    }
    LayerPtr const layer = getLayerByName(mDocument, layerName, taskFace);
    nlohmann::json* const modelLayer = getModelLayerByName(mModel, layerName, taskFace);
    // A missing layer or model entry has already been reported by the lookups; the change then
    // counts as handled.
    if (layer == nullptr || modelLayer == nullptr) return true;
    ProcessingStep const step = storedStep(*layer);
    InfoSet const& infos = InfoSet::getInstance();
    // A group change takes the group's default definition and its type, and keeps the colorant
    // only if that definition uses one. E.g. setting group "G" on a step of type "T" stores G's
    // default type, not "T".
    if (valueKey[0] == 'g') {
        // Setting a value that is already stored returns early, so the report is not reset and no
        // model is sent.
        if (value == step.getGroup()) return true;
        updateLayerModel(value, step.getType(), true, step.getColorant(), infos.getDefaultFromGroup(value), *layer,
                         *modelLayer);
    } else if (valueKey[0] == 't') {
        if (value == step.getType()) return true;
        // A type change looks up the definition for the existing group with the new type; the
        // given type is stored and the colorant is fitted to that definition.
        updateLayerModel(step.getGroup(), value, false, step.getColorant(), infos.getInfo(step.getGroup(), value),
                         *layer, *modelLayer);
    } else {
        if (value == step.getColorant()) return true;
        // A colorant change looks up the definition of the current step; if that definition has no
        // colorant, the given value is cleared again.
        updateLayerModel(step.getGroup(), step.getType(), false, value, infos.getInfo(step), *layer, *modelLayer);
    }
    // Every stored edit drops the current report, because its severities were worked out for the
    // old steps.
    if (SorvantaDocument* const document = sorvantaDocument(mDocument)) document->resetCurrentReport();
    sendModelChanged();
    return true;
}

bool ProcessingStepsWindow::doAction(std::string const& action, nlohmann::json const& /*parameters*/,
                                     SystemCore::TaskFace const& taskFace)
{
    // Unknown actions are ignored and count as handled, before the document is even checked.
    if (action != "preflight" && action != "setStandardLayerNames" && action != "setStandardColorants") return true;
    switch (WindowSupport::checkTarget(getPlugin(), mDocument, taskFace)) {
    case Target::kNoDocument: return true;
    case Target::kNotCurrent: return false;
    case Target::kCurrent: break;
    }
    if (action == "preflight") {
        // Preflight runs on a rules-document wrapper over mDocument; the model is then sent so
        // getModel picks up whatever report the document now holds.
        Trevalis::Document(mDocument).preflight(taskFace);
        sendModelChanged();
    } else if (action == "setStandardLayerNames" ? setStandardLayerNames(taskFace) : setStandardColorants()) {
        sendModelChanged();
    }
    return true;
}

bool ProcessingStepsWindow::setStandardLayerNames(SystemCore::TaskFace const& taskFace)
{
    // Layers come in the host's top-level order, and that order decides which layer wins a name
    // clash.
    std::vector<Layer> layers = hostLayers(mDocument);
    // Each layer's name once all are renamed: its step's standard name, or its own name for a layer without
    // step. A layer may not take a name that another layer keeps, nor one that an earlier layer takes: it keeps
    // its own name then, which may in turn be a name another layer wanted. Names swapped among layers that all
    // get their standard names are no clash.
    std::vector<std::string> current;
    std::vector<std::string> wanted;
    for (Layer const& layer : layers) {
        current.push_back(layer.getName());
        ProcessingStep step;
        wanted.push_back(layer.getProcessingStep(step) ? Info::getDefaultNameForNewLayer(step) : current.back());
    }
    // The standard names are kept aside for the warnings about layers that were refused theirs.
    std::vector<std::string> const standard = wanted;
    // Each refusal makes a layer keep its own name, which can clash with another layer's wish, so
    // passes repeat until a pass refuses nothing. Each refusal turns a rename into a keep, so the
    // loop ends.
    for (bool refused = true; refused;) {
        refused = false;
        for (std::size_t index = 0; index < layers.size() && !refused; ++index) {
            if (wanted[index] == current[index]) continue;
            for (std::size_t other = 0; other < layers.size() && !refused; ++other)
                refused = other != index && wanted[other] == wanted[index] &&
                          (wanted[other] == current[other] || other < index);
            if (refused) wanted[index] = current[index];
        }
    }
    bool changed = false;
    for (std::size_t index = 0; index < layers.size(); ++index) {
        if (wanted[index] != current[index]) {
            layers[index].setName(wanted[index]);
            changed = true;
        } else if (standard[index] != current[index]) {
            WindowSupport::addMessage(taskFace, SystemCore::StatusMessage::kWarning, "Layer name taken",
                                      "Layer \"%0\" keeps its name: another layer is named \"%1\"",
                                      {current[index], standard[index]});
        }
    }
    // True when at least one layer was renamed, which makes doAction send the model again.
    return changed;
}

bool ProcessingStepsWindow::setStandardColorants()
{
    bool changed = false;
    for (Layer& layer : hostLayers(mDocument)) {
        ProcessingStep step;
        // Only layers with a readable step whose definition allows art to be positioned anywhere
        // are processed; all other layers are skipped.
        if (!layer.getProcessingStep(step)) continue;
        Info const* const info = InfoSet::getInstance().getInfo(step);
        if (info == nullptr || info->getArtPositioning() != Info::ArtPositioning::Anywhere) continue;
        // The colorant's name and Lab values come from the step's defaults, and
        // createOrFindColorUsingLab creates a color of that name or finds an existing one.
        std::string const colorant = Info::getDefaultNameForNewColorant(step);
        double L = 0;
        double a = 0;
        double b = 0;
        Info::getDefaultLabForNewColorant(L, a, b, step);
        AIPluginCore::Color::createOrFindColorUsingLab(colorant, L, a, b);
        // The visitor is limited to this layer's art; it checks for colorants other than this one
        // and acts by setting the single colorant.
        AIPluginCore::Visitors::CheckAndActArtVisitor visitor(
            std::make_unique<Visitors::Checkers::CheckOtherColorantsInLayer>(colorant),
            std::make_unique<Visitors::Actors::SetSingleColorant>(colorant, false),
            std::make_unique<AIPluginCore::Visitors::LayerVisitorFilter>(layer));
        mDocument->acceptArtVisitor(mDocument, visitor);
        // changed is set for every processed layer, whether or not any art was recolored.
        changed = true;
    }
    return changed;
}

} // namespace Nimbrel::AISorvanta
