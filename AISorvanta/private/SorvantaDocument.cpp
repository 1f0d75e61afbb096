#include "AISorvanta/SorvantaDocument.h"

#include "AISorvanta/SorvantaPlugin.h"
#include "Trevalis/InstanceID.h"

namespace Nimbrel::AISorvanta {

SorvantaDocument::SorvantaDocument(SorvantaPlugin& plugin, AIDocumentHandle const& document)
    : Document(plugin, document)
{
}

SorvantaDocument::~SorvantaDocument() = default;

void SorvantaDocument::setCurrentReport(std::shared_ptr<Nimbrel::Trevalis::Report>& report)
{
    mCurrentReport = report;
}

void SorvantaDocument::resetCurrentReport()
{
    mCurrentReport.reset();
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
