/*
 * Answers processingSteps.layer.getOperationInfo. It resolves the document through the shared
 * look-up, requires it to be the host's current document, finds the layer by name and builds the
 * fix actions that suit the layer's processing step. Each fix is bound to the found layer and
 * reported by instance ID and description. It is then handed to the SorvantaDocument, where a
 * later performAction call can find it. Unknown documents or layers and a non-current document go
 * through ProcessingSteps_getOperationInfo::fail, which records a message and throws.
 */
#include "AISorvanta/private/Extenders/Functions/ProcessingSteps_layer_getOperationInfo.h"

#include "AIPluginCore/Document.h"
#include "AIPluginCore/Layer.h"
#include "AISorvanta/SorvantaDocument.h"
#include "AISorvanta/Trevalis/Actions.h"
#include "AISorvanta/private/Extenders/Functions/ProcessingSteps_getOperationInfo.h"
#include "ArtMetadata/Info.h"
#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/ProcessingStep.h"
#include "ExtenderCore/Exceptions.h"

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Extenders::Functions {
namespace {

using ArtMetadata::ProcessingSteps::Info;
namespace Actions = AISorvanta::Trevalis::Actions;

// Given to the Function base as this function's description text.
constexpr char kDocumentation[] =
    "\n"
    "get information about possible operations that can be performed on a layer.\n"
    "The returned objects contain a 'type' that specifies where/how the operation should\n"
    "be performed.\n"
    "<ul>\n"
    "  <li><i>artAction</i> should be performed by calling the method trevalis.performAction()</li>\n"
    "  <li><i>artSelector</i> should be performed by calling the method trevalis.performSelector()</li>\n"
    "</ul>\n";

// The fixes for a layer of `step`, in the order the panels show them.
std::vector<std::shared_ptr<Actions::StepLayerAction>> fixesFor(
    ArtMetadata::ProcessingSteps::ProcessingStep const& step, std::string const& layerName)
{
    std::vector<std::shared_ptr<Actions::StepLayerAction>> fixes;
    // This uses the step's own group, before any definition is looked up, so a Structural step
    // gets SetStandardColorantInLayer even when InfoSet knows no definition for it.
    if (step.getGroup() == Info::kStructuralGroup)
        fixes.push_back(std::make_shared<Actions::SetStandardColorantInLayer>(layerName));
    Info const* const info = ArtMetadata::ProcessingSteps::InfoSet::getInstance().getInfo(step);
    // Without a definition, or with one whose group is empty, only the structural fix can have
    // been added. For example, a Structural step with no definition yields a one-element list.
    if (info == nullptr || info->getGroup().empty()) return fixes;
    // Art types are compared for equality, so at most one of the stroke-only and fill-only fixes
    // is added.
    if (info->getArtTypes() == Info::ArtTypes::Strokes)
        fixes.push_back(std::make_shared<Actions::SetObjectsInLayerToStrokeOnly>(layerName));
    if (info->getArtTypes() == Info::ArtTypes::Areas)
        fixes.push_back(std::make_shared<Actions::SetObjectsInLayerToFillOnly>(layerName));
    // Overprint is offered independently of art types. A Strokes step positioned other than
    // Anywhere gives stroke-only, then overprint.
    if (info->getArtPositioning() != Info::ArtPositioning::Anywhere)
        fixes.push_back(std::make_shared<Actions::SetObjectsInLayerToOverprint>(layerName));
    return fixes;
}

} // namespace

// This shares its name with the document-level function; ProcessingSteps.cpp places it in the
// nested "layer" group.
ProcessingSteps_layer_getOperationInfo::ProcessingSteps_layer_getOperationInfo(AIPluginCore::Plugin& plugin)
    : Function("getOperationInfo", kDocumentation), mPlugin(plugin)
{
    addSignature("string documentID, string layerName", "");
}

nlohmann::json ProcessingSteps_layer_getOperationInfo::execute(nlohmann::json const& parameters,
                                                               ExtenderCore::Dispatcher const& dispatcher,
                                                               SystemCore::TaskFace const& taskFace)
{
    checkParameters(parameters, dispatcher, taskFace);
    AIPluginCore::DocumentPtr document = ProcessingSteps_getOperationInfo::getDocument(
        mPlugin, getStringParameter(parameters, "documentID"), taskFace);
    // The document is resolved before the layer name is read, so an unknown document fails first.
    std::string const layerName = getStringParameter(parameters, "layerName");
    // The host answers for the layers of its current document only; another document's layer is not missing.
    if (!document->checkIfCurrentDocument("processingSteps.layer.getOperationInfo", false))
        ProcessingSteps_getOperationInfo::fail(taskFace, "Document not current", "Document %0 is not the current document",
                                               document->getID());
    AIPluginCore::LayerPtr const layer = document->getLayerByName(document, layerName);
    if (layer == nullptr)
        ProcessingSteps_getOperationInfo::fail(taskFace, "Layer not found", "Layer %0 not found", layerName);
    // The offers must be kept where trevalis.performAction looks for them; the plug-in tracks only its own
    // kind of document.
    auto* const offering = dynamic_cast<SorvantaDocument*>(document.get());
    // Unlike the failures above, this one throws with a message and adds nothing to the task face.
    if (offering == nullptr) throw ExtenderCore::Exceptions::ExecutionFailure("the document cannot keep operations");

    ArtMetadata::ProcessingSteps::ProcessingStep step;
    // The step is filled through an out-parameter; fixesFor decides from its group and definition
    // what to offer.
    layer->getProcessingStep(step);
    // Starts as an empty array, so a layer with no matching fix still answers {"operations": []}.
    nlohmann::json operations = nlohmann::json::array();
    for (std::shared_ptr<Actions::StepLayerAction> const& fix : fixesFor(step, layerName)) {
        // The layer the panel shows for the name (the first of it), not another layer of that name.
        fix->addLayer(*layer);
        operations.push_back(
            {{"type", "artAction"}, {"instanceID", fix->getInstanceID()}, {"description", fix->getDescription()}});
        // Each fix is recorded in the answer before it is added to the document's offered
        // operations.
        offering->addActionToOperations(fix);
    }
    return {{"operations", operations}};
}

} // namespace Nimbrel::AISorvanta::Extenders::Functions
