#include "AISorvanta/TrevalisDocument.h"

#include "AISorvanta/SorvantaDocument.h"

namespace Nimbrel::AISorvanta::Trevalis {

Document::Document(AIPluginCore::DocumentPtr const& document) : mDocument(document) {}

Document::~Document() = default;

SorvantaDocument const* Document::tracked() const
{
    return dynamic_cast<SorvantaDocument const*>(mDocument.get());
}

std::shared_ptr<Nimbrel::Trevalis::Report> Document::getReport()
{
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

} // namespace Nimbrel::AISorvanta::Trevalis
