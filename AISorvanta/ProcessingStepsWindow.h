// The controller of the layer panel: a JSON model of the current document (its layers with the processing
// step stored on each, and the severities of the document's current preflight report) that the panel reads,
// changes (a layer's group, type or colorant) and acts on ("preflight", standard layer names, standard
// colorants). Four host notifiers (layer deletion, layer set, layer options, art selection) keep the model in
// step while the panel is ready; the three layer notifiers also tell every tracked document, open panel or not,
// that its layers may have changed (SorvantaDocument ties its report to its layers).
//
// Model: {"document": {"valid"}, "layers": [{"name", "processingSteps": {"group", "type", "colorant"?},
// "preflight"?: {"severity"}}], "hasColorant", "documentID", "preflight"?: {"reportID", "severity"}}.
// The model is null until the panel first opens; while it is null every change answers true and does nothing.
//
// Ownership: the plug-in object holds the window in a shared pointer; the window shares the tracked document
// its model was last built from, and owns its notifiers. The current report belongs to the document.
// Errors: an unknown change answers false with the message "Unknown change %0"; an unknown layer name adds
// "Layer %0 not found" and/or "Model Layer %0 not found" and answers true with nothing changed. Without a
// current document changes and actions answer true, change nothing and push nothing; a step change or
// action whose model was built from a document that is no longer the current one answers false with
// "Document %0 is not the current document" and changes nothing. A missing or non-text parameter throws (the
// panel call fails) before anything changes. Host errors while counting or fetching layers throw
// AIPluginCore::Exceptions::Exception. Host main thread only.
#pragma once

#include "AIPluginCore/DialogController.h"
#include "AIPluginCore/Document.h"
#include "AIPluginCore/Notifier.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace Nimbrel::AISorvanta {

// The layer panel's extension ID.
extern char const kProcessingStepsWindowExtensionID[]; // "com.nimbrel.illustrator.sorvanta.processingsteps"

class ProcessingStepsWindow : public AIPluginCore::DialogController {
public:
    // Registers the panel listeners at once when the panel runtime is set up, then the four notifiers.
    ProcessingStepsWindow(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message);
    ~ProcessingStepsWindow() override;

    // The panel is ready: reads the current document into the model and pushes it.
    void onWindowOpened() override;
    // The model starts afresh the next time the panel opens; the document reference stays.
    void onWindowClosed() override;

    // The model with "hasColorant", "documentID" and the preflight severities of the document's current report.
    nlohmann::json getModel() override;
    // "changeDocument", "changeSelection", "setProcessingStepsGroup", "setProcessingStepsType",
    // "setProcessingStepsColorant" (parameters "layerName" and "group", "type" or "colorant").
    bool changeModel(std::string const& change, nlohmann::json const& parameters,
                     SystemCore::TaskFace const& taskFace) override;
    // "preflight", "setStandardLayerNames", "setStandardColorants"; any other name answers true.
    bool doAction(std::string const& action, nlohmann::json const& parameters,
                  SystemCore::TaskFace const& taskFace) override;

    // (Re)reads the current document's layers into the model; no push.
    void getModelInfoFromDocument();
    // Gives every step layer the standard name of its step; true when a layer was renamed. Two layers never end
    // up sharing a name this way: a layer whose standard name another layer keeps or takes first keeps its own
    // name, and the warning "Layer "%0" keeps its name: another layer is named "%1"" goes to the task face.
    bool setStandardLayerNames(SystemCore::TaskFace const& taskFace);
    // Turns the art of every step layer whose step may lie anywhere to the step's standard colorant (made in
    // the document when missing); true when such a layer was handled.
    bool setStandardColorants();

    // The tracked document the model was last built from; null when there was no current document.
    AIPluginCore::DocumentPtr getDocument() const { return mDocument; }

private:
    nlohmann::json mModel;
    AIPluginCore::DocumentPtr mDocument;
    std::shared_ptr<AIPluginCore::Notifier> mLayerDeletionNotifier;
    std::shared_ptr<AIPluginCore::Notifier> mLayerSetNotifier;
    std::shared_ptr<AIPluginCore::Notifier> mLayerOptionsNotifier;
    std::shared_ptr<AIPluginCore::Notifier> mArtSelectionChangedNotifier;
};

} // namespace Nimbrel::AISorvanta
