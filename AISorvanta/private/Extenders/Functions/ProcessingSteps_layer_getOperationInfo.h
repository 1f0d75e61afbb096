// The panel function processingSteps.layer.getOperationInfo (string documentID, string layerName): the fixes
// that suit the processing step of the document's first top-level layer of that name, as
// {"operations": [{"type": "artAction", "instanceID", "description"}, ...]}, in this order:
// SetStandardColorantInLayer for a "Structural" step (also without a definition), then, for a step with a
// definition, SetObjectsInLayerToStrokeOnly (art types Strokes), SetObjectsInLayerToFillOnly (Areas) and
// SetObjectsInLayerToOverprint (positioned other than Anywhere). Every call makes new actions and offers them
// through the tracked document (SorvantaDocument), where trevalis.performAction finds them by instance ID.
// An unknown document or layer, or a document that is not the host's current one (whose layers the host does
// not show), adds an error message and fails the call with "Execution Failure". Borrows the plug-in.
#pragma once

#include "ExtenderCore/Function.h"

namespace Nimbrel::AIPluginCore {
class Plugin;
}

namespace Nimbrel::AISorvanta::Extenders::Functions {

class ProcessingSteps_layer_getOperationInfo : public ExtenderCore::Function {
public:
    explicit ProcessingSteps_layer_getOperationInfo(AIPluginCore::Plugin& plugin);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;

private:
    AIPluginCore::Plugin& mPlugin;
};

} // namespace Nimbrel::AISorvanta::Extenders::Functions
