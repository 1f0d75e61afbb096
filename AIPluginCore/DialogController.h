// A panel window whose page shows and edits a model of the plug-in: the page addresses it by its dialog ID
// (dialog.getModel, dialog.changeModel, dialog.doAction), and the dialog pushes its model to the page with the
// event "com.nimbrel.csxs.events.dialog" when the window opens and whenever a change or an action altered it.
// The dialog ID is a random version-4 UUID text (lowercase, 8-4-4-4-12 digits), made on first use and never
// changed for the life of the controller; it lives only in memory.
// Ownership and errors as for CEPWindowController. A model that is not a JSON object is not pushed; the
// runtime's answer to a push is ignored. Host main thread only.
#pragma once

#include "AIPluginCore/CEPWindowController.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::AIPluginCore {

class DialogController : public CEPWindowController {
public:
    DialogController(Plugin& plugin, std::string const& extensionID);
    ~DialogController() override;

    // The dialog ID, made when there is none yet.
    std::string const& getDialogID() const;
    // The first registered dialog of the plug-in whose ID is exactly `dialogID`, or null. Every dialog it asks
    // gets an ID if it had none.
    static DialogController* getByDialogID(Plugin& plugin, std::string const& dialogID);

    // Makes the dialog ID when there is none, then pushes the model. A dialog that overrides it calls this one
    // first.
    void onWindowOpened() override;
    // Pushes {"data": {"dialogID", "model"}, "event": "modelChanged"} as compact JSON text to the dialog's panel
    // when getModel() answers an object. The dialog ID is the stored one (empty before it is made).
    void sendModelChanged();

    // The model as the panel sees it.
    virtual nlohmann::json getModel() = 0;
    // Apply a named change or action; true when handled. A dialog that altered its model calls
    // sendModelChanged() before answering.
    virtual bool changeModel(std::string const& change, nlohmann::json const& parameters,
                             SystemCore::TaskFace const& taskFace) = 0;
    virtual bool doAction(std::string const& action, nlohmann::json const& parameters,
                          SystemCore::TaskFace const& taskFace) = 0;

private:
    mutable std::string mDialogID;
};

} // namespace Nimbrel::AIPluginCore
