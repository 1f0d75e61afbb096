#include "AISorvanta/SorvantaDocument.h"

#include "AIPluginCore/Layer.h"
#include "AISorvanta/SorvantaPlugin.h"
#include "AISorvanta/private/WindowSupport.h"
#include "Trevalis/InstanceID.h"

#include <algorithm>

namespace Nimbrel::AISorvanta {

SorvantaDocument::SorvantaDocument(SorvantaPlugin& plugin, AIDocumentHandle const& document)
    : Document(plugin, document)
{
}

SorvantaDocument::~SorvantaDocument() = default;

void SorvantaDocument::unreadableProcessingStepFound(std::string const& layerName)
{
    SystemCore::TaskFace const& taskFace = getPlugin().getTaskFace();
    WindowSupport::addError(taskFace, "Processing step not readable",
                            "The processing step of layer \"%0\" cannot be read; the layer counts as one without a processing step until a new one is set",
                            layerName);
}

void SorvantaDocument::setCurrentReport(std::shared_ptr<Nimbrel::Trevalis::Report>& report)
{
    mCurrentReport = report;
    mReportLayerNames = layerNames();
}

void SorvantaDocument::resetCurrentReport()
{
    mCurrentReport.reset();
    mReportLayerNames.reset();
}

std::shared_ptr<Nimbrel::Trevalis::Report> SorvantaDocument::getCurrentReport()
{
    if (mCurrentReport != nullptr && mReportLayerNames) {
        std::optional<std::vector<std::string>> const names = layerNames();
        if (names && *names != *mReportLayerNames) resetCurrentReport();
    }
    return mCurrentReport;
}

std::optional<std::vector<std::string>> SorvantaDocument::layerNames()
{
    AIPluginCore::DocumentPtr self = weak_from_this().lock();
    if (self == nullptr || !checkIfCurrentDocument("layerNames", false)) return std::nullopt;
    std::vector<std::string> names;
    for (AIPluginCore::LayerPtr const& layer : getLayers(self)) names.push_back(layer->getName());
    std::sort(names.begin(), names.end());
    return names;
}

void SorvantaDocument::resetOperations()
{
    while (!mOfferedActions.empty()) mOfferedActions.pop_back();
    while (!mOfferedSelectors.empty()) mOfferedSelectors.pop_back();
}

void SorvantaDocument::addActionToOperations(std::shared_ptr<Nimbrel::Trevalis::Actions::Action> const& action)
{
    mOfferedActions.push_back(action);
}

void SorvantaDocument::addSelectorToOperations(std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector> const& selector)
{
    mOfferedSelectors.push_back(selector);
}

std::shared_ptr<Nimbrel::Trevalis::Actions::Action> SorvantaDocument::getActionFromOperations(
    std::string const& instanceID) const
{
    return Nimbrel::Trevalis::findByInstanceID(mOfferedActions, instanceID);
}

std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector> SorvantaDocument::getSelectorFromOperations(
    std::string const& instanceID) const
{
    return Nimbrel::Trevalis::findByInstanceID(mOfferedSelectors, instanceID);
}

} // namespace Nimbrel::AISorvanta
