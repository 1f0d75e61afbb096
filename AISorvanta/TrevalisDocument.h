// The rules framework's document over one tracked host document of the plug-in: the report and the offered
// actions and selectors are those of the tracked SorvantaDocument, and actions reach the host document through
// getHostDocument(). Made for one use (one preflight, one panel call); shares the tracked document meanwhile.
// When the tracked document is absent or not a SorvantaDocument, the report and every look-up answer null.
#pragma once

#include "AIPluginCore/Document.h"
#include "Trevalis/Document.h"

#include <memory>
#include <string>

namespace Nimbrel::AISorvanta {
class SorvantaDocument;
}

namespace Nimbrel::AISorvanta::Trevalis {

class Document : public Nimbrel::Trevalis::Document {
public:
    explicit Document(AIPluginCore::DocumentPtr const& document);
    ~Document() override;

    AIPluginCore::DocumentPtr getHostDocument() const { return mDocument; }

    std::shared_ptr<Nimbrel::Trevalis::Report> getReport() override;
    Nimbrel::Trevalis::Actions::ActionPtr getAction(std::string const& instanceID) const override;
    Nimbrel::Trevalis::Selectors::SelectorPtr getSelector(std::string const& instanceID) const override;
    // The preflight: checks the host document with the processing-step rule and makes a new report of what it
    // finds the tracked document's current report (replacing any earlier one). Answers the new report; the
    // rule's errors climb unchanged.
    std::shared_ptr<Nimbrel::Trevalis::Report> preflight(SystemCore::TaskFace const& taskFace);
    // The preflight again, after fixes.
    std::shared_ptr<Nimbrel::Trevalis::Report> checkAgain(SystemCore::TaskFace const& taskFace) override;

private:
    SorvantaDocument const* tracked() const;

    AIPluginCore::DocumentPtr mDocument;
};

} // namespace Nimbrel::AISorvanta::Trevalis
