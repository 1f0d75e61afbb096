// The panel function processingSteps.getOperationInfo (string documentID, string actionInstanceID): answers {}
// for a tracked document, whatever the instance ID holds; the operations of a layer come from
// processingSteps.layer.getOperationInfo.
// Also home of the document look-up that both functions of the group share. Borrows the plug-in.
#pragma once

#include "AIPluginCore/Document.h"
#include "ExtenderCore/Function.h"

#include <string>

namespace Nimbrel::AIPluginCore {
class Plugin;
}

namespace Nimbrel::AISorvanta::Extenders::Functions {

class ProcessingSteps_getOperationInfo : public ExtenderCore::Function {
public:
    explicit ProcessingSteps_getOperationInfo(AIPluginCore::Plugin& plugin);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;

    // The plug-in's tracked document whose ID is `documentID`. None (or no tracker): adds the error "Document
    // %0 not found" (context "com.nimbrel.aisorvanta") to `taskFace` and throws
    // ExtenderCore::Exceptions::ExecutionFailure.
    static AIPluginCore::DocumentPtr getDocument(AIPluginCore::Plugin& plugin, std::string const& documentID,
                                                 SystemCore::TaskFace const& taskFace);
    // Adds the error message `type` / `key` (context "com.nimbrel.aisorvanta") with %0 = `argument` to
    // `taskFace` and throws ExtenderCore::Exceptions::ExecutionFailure.
    [[noreturn]] static void fail(SystemCore::TaskFace const& taskFace, std::string const& type,
                                  std::string const& key, std::string const& argument);

private:
    AIPluginCore::Plugin& mPlugin;
};

} // namespace Nimbrel::AISorvanta::Extenders::Functions
