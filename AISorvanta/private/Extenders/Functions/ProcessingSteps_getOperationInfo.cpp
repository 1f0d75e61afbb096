/*
 * Implements the document-level getOperationInfo panel function, plus the document look-up and
 * error helper that the layer-level function also calls. execute checks the parameters, then
 * resolves documentID through getDocument, and getDocument calls fail when no document matches. It
 * then reads actionInstanceID and answers an empty object. fail records a message on the task face
 * before throwing, so the caller learns the reason even though the exception is built without
 * text.
 */
#include "AISorvanta/private/Extenders/Functions/ProcessingSteps_getOperationInfo.h"

#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/Plugin.h"
#include "AISorvanta/private/WindowSupport.h"
#include "ExtenderCore/Exceptions.h"
#include "SystemCore/TaskFace.h"

namespace Nimbrel::AISorvanta::Extenders::Functions {

// The plug-in is kept by reference, so it must outlive this function object.
ProcessingSteps_getOperationInfo::ProcessingSteps_getOperationInfo(AIPluginCore::Plugin& plugin)
    : Function("getOperationInfo", "\nPerform an action.\n"), mPlugin(plugin)
{
    addSignature("string documentID, string actionInstanceID", "");
}

void ProcessingSteps_getOperationInfo::fail(SystemCore::TaskFace const& taskFace, std::string const& type,
                                            std::string const& key, std::string const& argument)
{
    WindowSupport::addError(taskFace, type, key, argument);
    throw ExtenderCore::Exceptions::ExecutionFailure();
}

AIPluginCore::DocumentPtr ProcessingSteps_getOperationInfo::getDocument(AIPluginCore::Plugin& plugin,
                                                                        std::string const& documentID,
                                                                        SystemCore::TaskFace const& taskFace)
{
    // A plug-in without a tracker is handled like an unknown ID. Both cases reach fail with the
    // same message, so documentID "abc" gives "Document abc not found".
    AIPluginCore::DocumentTracker const* const tracker = plugin.getDocumentTracker();
    AIPluginCore::DocumentPtr document = tracker != nullptr ? tracker->getDocumentByDocumentID(documentID) : nullptr;
    if (document == nullptr) fail(taskFace, "Document not found", "Document %0 not found", documentID);
    // fail never returns, so the pointer returned here is never null.
    return document;
}

nlohmann::json ProcessingSteps_getOperationInfo::execute(nlohmann::json const& parameters,
                                                         ExtenderCore::Dispatcher const& dispatcher,
                                                         SystemCore::TaskFace const& taskFace)
{
    checkParameters(parameters, dispatcher, taskFace);
    // The document is looked up only so that an unknown ID fails the call; the pointer itself is
    // discarded.
    getDocument(mPlugin, getStringParameter(parameters, "documentID"), taskFace);
    // The instance ID must be a text; no operation is described by it.
    getStringParameter(parameters, "actionInstanceID");
    // Once both parameters are read without failure, the answer is always {}.
    return nlohmann::json::object();
}

} // namespace Nimbrel::AISorvanta::Extenders::Functions
