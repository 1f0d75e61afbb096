// The plug-in's kind of tracked document: the host document wrapper, plus the document's current preflight
// report and the actions and selectors offered to the panels outside any report (the operations of a layer).
// Made only by the plug-in's document factory; lives while the document tracker or anyone else shares it.
// Ownership: shares the report and the offered actions and selectors. The offered lists only grow while the
// document is tracked; the plug-in empties them when the tracker lets the document go (closed in the host), so
// that panels holding on to the document do not keep them. Unknown instance IDs answer null; nothing throws.
// A report names layers by name: it stays current only while the document's layers keep the names they had
// when it was set (see getCurrentReport). Host main thread only.
#pragma once

#include "AIPluginCore/Document.h"
#include "Trevalis/Action.h"
#include "Trevalis/Report.h"
#include "Trevalis/Selector.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta {

class SorvantaPlugin;

class SorvantaDocument : public AIPluginCore::Document, public std::enable_shared_from_this<SorvantaDocument> {
public:
    // No report, nothing offered.
    SorvantaDocument(SorvantaPlugin& plugin, AIDocumentHandle const& document);
    ~SorvantaDocument() override;
    // A layer whose stored step cannot be read, found for the first time: the user is told through the
    // plug-in's task face (an error, shown as the host's alert) that it counts as a layer without a step.
    void unreadableProcessingStepFound(std::string const& layerName) override;

    // ---- The current preflight report
    // The document now holds `report`, made from its layers as they are now; the one it held before is
    // released. Set while another document is current, the report is never found out of date.
    void setCurrentReport(std::shared_ptr<Nimbrel::Trevalis::Report>& report);
    void resetCurrentReport();
    // Null when the document has none. While this is the host's current document, a report is out of date once
    // the names of the document's layers differ from those it was made from (a layer renamed, deleted or added,
    // in the host or by the plug-in; moving layers changes no name): its alerts and fixes would look their
    // layers up by names they no longer have. Such a report is dropped, as a step change drops it, and null
    // answered.
    std::shared_ptr<Nimbrel::Trevalis::Report> getCurrentReport();

    // ---- Operations offered to the panels
    // Empties both lists, releasing their entries from the last to the first.
    void resetOperations();
    // Appends, also when the same object is offered already.
    void addActionToOperations(std::shared_ptr<Nimbrel::Trevalis::Actions::Action> const& action);
    void addSelectorToOperations(std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector> const& selector);
    // The first offered entry whose instance ID equals `instanceID` exactly (case included); null when none.
    std::shared_ptr<Nimbrel::Trevalis::Actions::Action> getActionFromOperations(std::string const& instanceID) const;
    std::shared_ptr<Nimbrel::Trevalis::Selectors::Selector> getSelectorFromOperations(
        std::string const& instanceID) const;

private:
    // The names of the document's top-level layers in byte order; nothing while another document is current
    // or when no shared pointer holds this document.
    std::optional<std::vector<std::string>> layerNames();

    std::shared_ptr<Nimbrel::Trevalis::Report> mCurrentReport;
    std::optional<std::vector<std::string>> mReportLayerNames; // those the current report was made from
    Nimbrel::Trevalis::Actions::ActionList mOfferedActions;
    Nimbrel::Trevalis::Selectors::SelectorList mOfferedSelectors;
};

} // namespace Nimbrel::AISorvanta
