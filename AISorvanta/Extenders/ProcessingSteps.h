// The panel function group "processingSteps" and its sub-group "processingSteps.layer": a panel asks which
// ready-made fixes it can offer for a layer (processingSteps.layer.getOperationInfo) and then runs one with
// trevalis.performAction. The offered actions are kept by the plug-in's tracked document (SorvantaDocument), so
// that the rules document finds them by instance ID.
// Borrows the plug-in, whose document tracker finds documents by ID and makes SorvantaDocuments; the plug-in
// must outlive the groups' functions. Hand the group to a Dispatcher with addGroup.
// An unknown document or layer adds an error message (context "com.nimbrel.aisorvanta") and fails the call
// with "Execution Failure".
#pragma once

#include "ExtenderCore/Group.h"

namespace Nimbrel::AIPluginCore {
class Plugin;
}

namespace Nimbrel::AISorvanta::Extenders {

// The group "layer" with processingSteps.layer.getOperationInfo (string documentID, string layerName):
// {"operations": [{"type": "artAction", "instanceID", "description"}, ...]} for the fixes that suit the layer's
// processing step, in a fixed order.
class ProcessingSteps_layer : public ExtenderCore::Group {
public:
    explicit ProcessingSteps_layer(AIPluginCore::Plugin& plugin);
    ~ProcessingSteps_layer() override;
};

// The group "processingSteps" with the sub-group "layer" and processingSteps.getOperationInfo
// (string documentID, string actionInstanceID), which answers {} for a known document.
class ProcessingSteps : public ExtenderCore::Group {
public:
    explicit ProcessingSteps(AIPluginCore::Plugin& plugin);
    ~ProcessingSteps() override;
};

} // namespace Nimbrel::AISorvanta::Extenders
