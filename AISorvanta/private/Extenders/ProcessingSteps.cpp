/*
 * Builds the processingSteps function group. A nested "layer" group holds the layer-level
 * getOperationInfo, and the document-level getOperationInfo sits beside it, so the two share a
 * name but are reached by different group paths. Both receive the same plug-in reference, which
 * they keep.
 */
#include "AISorvanta/Extenders/ProcessingSteps.h"

#include "AISorvanta/private/Extenders/Functions/ProcessingSteps_getOperationInfo.h"
#include "AISorvanta/private/Extenders/Functions/ProcessingSteps_layer_getOperationInfo.h"

#include <memory>

namespace Nimbrel::AISorvanta::Extenders {

ProcessingSteps_layer::ProcessingSteps_layer(AIPluginCore::Plugin& plugin) : ExtenderCore::Group("layer")
{
    addFunction(std::make_unique<Functions::ProcessingSteps_layer_getOperationInfo>(plugin));
}

ProcessingSteps_layer::~ProcessingSteps_layer() = default;

ProcessingSteps::ProcessingSteps(AIPluginCore::Plugin& plugin) : ExtenderCore::Group("processingSteps")
{
    addGroup(std::make_unique<ProcessingSteps_layer>(plugin));
    addFunction(std::make_unique<Functions::ProcessingSteps_getOperationInfo>(plugin));
}

ProcessingSteps::~ProcessingSteps() = default;

} // namespace Nimbrel::AISorvanta::Extenders
