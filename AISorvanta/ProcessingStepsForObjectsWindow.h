// The controller of the objects panel: shows the processing step and the paint of the selected art
// ("current"), lets the panel compose a step to apply ("change", optionally linked to the current one) and
// moves ("set") or copies ("copyAndSet") the selected art into the layer of that step, found or made on the
// way, fitting the paint of the moved art to the step. One host notifier follows the selection while the panel
// is ready.
//
// Model: {"linkChangeToCurrent", "document": {"valid"}, "current": {"group", "type", "colorant", "paint"},
// "change": {"group", "type", "colorant", "paint": -1}, "hasSelection", "documentID"}. "hasSelection" says
// whether "set" and "copyAndSet" find art to move: the panel offers them only then. Null until the panel first
// opens; then every change answers true and does nothing. Keys missing from the model read as "".
//
// Ownership: the plug-in object holds the window in a shared pointer; the window shares the tracked document
// its model was last built from and owns its notifier.
// The empty group ("No processing step") empties the step to apply.
// Errors: an unknown change answers false with the message "Unknown change %0"; a step to apply without a definition
// answers false without push, leaving the step to apply as it was, with an error saying why (an unknown group, no
// group chosen yet, a type the group does not have). "set" and "copyAndSet" answer false, moving nothing, with
// nothing selected or without a definition for the step (each with an error saying so), or when the model's document
// is no longer the current one ("Document %0 is not the current document"); without a current document they answer
// true and do nothing. A missing or wrongly typed parameter throws (the panel call fails) before anything changes.
// Host main thread only.
#pragma once

#include "AIPluginCore/DialogController.h"
#include "AIPluginCore/Document.h"
#include "AIPluginCore/Notifier.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace Nimbrel::AISorvanta {

// The objects panel's extension ID.
extern char const kProcessingStepsForObjectsWindowExtensionID[];
// "com.nimbrel.illustrator.sorvanta.processingstepsforobjects"

class ProcessingStepsForObjectsWindow : public AIPluginCore::DialogController {
public:
    // Registers the panel listeners at once when the panel runtime is set up, then the selection notifier.
    ProcessingStepsForObjectsWindow(AIPluginCore::Plugin& plugin, SPInterfaceMessage const& message);
    ~ProcessingStepsForObjectsWindow() override;

    // The panel is ready: reads the document and the selection into the model and pushes it.
    void onWindowOpened() override;
    // The model (the link flag and the step to apply included) starts afresh the next time the panel opens.
    void onWindowClosed() override;

    // The model with "documentID" while there is a document.
    nlohmann::json getModel() override;
    // "changeDocument", "changeSelection", "setChangeGroup" ("group"), "setChangeType" ("type"),
    // "setChangeColorant" ("colorant"), "setLinkChangeToCurrent" ("link", a boolean).
    bool changeModel(std::string const& change, nlohmann::json const& parameters,
                     SystemCore::TaskFace const& taskFace) override;
    // "set" moves, "copyAndSet" copies the selected art into the layer of the step to apply; the model is not
    // pushed. Any other name answers true.
    bool doAction(std::string const& action, nlohmann::json const& parameters,
                  SystemCore::TaskFace const& taskFace) override;

    // Re-reads the document, the step and paint of the selection and (when linked) the step to apply; no push.
    void getModelInfoFromDocument();

    // The tracked document the model was last built from; null when there was no current document.
    AIPluginCore::DocumentPtr getDocument() const { return mDocument; }

private:
    nlohmann::json mModel;
    AIPluginCore::DocumentPtr mDocument;
    std::shared_ptr<AIPluginCore::Notifier> mArtSelectionChangedNotifier;
};

} // namespace Nimbrel::AISorvanta
