/*
 * Wraps a host document pointer and answers report, action and selector queries by downcasting it
 * to SorvantaDocument; when the cast fails, each query returns null. preflight runs the
 * ProcessingStepsCompliant rule over this wrapper, stores the new report on the downcast document
 * when there is one, and returns it. checkAgain only re-runs preflight.
 */
#include "AISorvanta/TrevalisDocument.h"

#include "AISorvanta/ProcessingStepsCompliant.h"
#include "AISorvanta/SorvantaDocument.h"
#include "Trevalis/Report.h"

namespace Nimbrel::AISorvanta::Trevalis {

Document::Document(AIPluginCore::DocumentPtr const& document) : mDocument(document) {}

Document::~Document() = default;

SorvantaDocument const* Document::tracked() const
{
    // Yields null both when mDocument is empty and when it holds another document type.
    return dynamic_cast<SorvantaDocument const*>(mDocument.get());
}

std::shared_ptr<Nimbrel::Trevalis::Report> Document::getReport()
{
    // Non-const cast because the caller may act on the current report through this non-const
    // method.
    auto* const document = dynamic_cast<SorvantaDocument*>(mDocument.get());
    return document != nullptr ? document->getCurrentReport() : nullptr;
}

Nimbrel::Trevalis::Actions::ActionPtr Document::getAction(std::string const& instanceID) const
{
    SorvantaDocument const* const document = tracked();
    return document != nullptr ? document->getActionFromOperations(instanceID) : nullptr;
}

Nimbrel::Trevalis::Selectors::SelectorPtr Document::getSelector(std::string const& instanceID) const
{
    SorvantaDocument const* const document = tracked();
    return document != nullptr ? document->getSelectorFromOperations(instanceID) : nullptr;
}

std::shared_ptr<Nimbrel::Trevalis::Report> Document::preflight(SystemCore::TaskFace const& taskFace)
{
    Rules::ProcessingStepsCompliant rule;
    auto report = std::make_shared<Nimbrel::Trevalis::Report>();
    report->setAlerts(rule.check(*this, taskFace));
    // The report is returned even when no SorvantaDocument exists to keep it, so later getReport
    // calls then return null.
    if (auto* const document = dynamic_cast<SorvantaDocument*>(mDocument.get())) document->setCurrentReport(report);
    return report;
}

std::shared_ptr<Nimbrel::Trevalis::Report> Document::checkAgain(SystemCore::TaskFace const& taskFace)
{
    return preflight(taskFace);
}

} // namespace Nimbrel::AISorvanta::Trevalis
