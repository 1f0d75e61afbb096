// What the trevalis panel functions share: the JSON records of actions, selectors and alerts, the failure that
// adds a message and throws, and two bases that check a call's parameters and find its report or document.
#pragma once

#include "ExtenderCore/Function.h"
#include "Trevalis/Action.h"
#include "Trevalis/Alert.h"
#include "Trevalis/Extenders/Trevalis.h"
#include "Trevalis/Selector.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Trevalis::Extenders::Functions {

// ---- Records
// {"instanceID", "description"}.
nlohmann::json actionInfo(Actions::Action const& action);
nlohmann::json selectorInfo(Selectors::Selector const& selector);
// {"instanceID", "severity", "description", "actions", "selectors"}; both arrays always present.
nlohmann::json alertInfo(Alerts::Alert const& alert);

// Adds an error message of type `type` and key `key` (context "com.nimbrel.trevalis", the arguments for "%0",
// "%1", ... in order) to the task face's collector, then throws ExtenderCore::Exceptions::ExecutionFailure.
[[noreturn]] void fail(SystemCore::TaskFace const& taskFace, std::string const& type, std::string const& key,
                       std::vector<std::string> const& arguments);

// A function that reads a report named by the parameter "reportID".
class ReportFunction : public ExtenderCore::Function {
protected:
    // `signature` is the function's only signature. An empty look-up throws InvalidObject.
    ReportFunction(std::string const& name, std::string const& documentation, std::string const& signature,
                   ReportLookup const& reportLookup);

    // Checks the parameters, then answers the report named by "reportID"; fails with "Report not found" when
    // the look-up knows none.
    std::shared_ptr<Report> findReport(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                                       SystemCore::TaskFace const& taskFace) const;

private:
    ReportLookup mReportLookup;
};

// A function that works on a rules document named by the parameter "documentID".
class DocumentFunction : public ExtenderCore::Function {
protected:
    // `signature` is the function's only signature. An empty look-up throws InvalidObject.
    DocumentFunction(std::string const& name, std::string const& documentation, std::string const& signature,
                     DocumentLookup const& documentLookup);

    // Checks the parameters, then answers the document named by "documentID"; fails with "Document not found"
    // when the look-up knows none.
    std::shared_ptr<Document> findDocument(nlohmann::json const& parameters,
                                           ExtenderCore::Dispatcher const& dispatcher,
                                           SystemCore::TaskFace const& taskFace) const;
    // The document's current report; fails with "Report not found" / "The document has no preflight report
    // now: run the preflight to see its alerts and fixes" when it has none.
    static std::shared_ptr<Report> findCurrentReport(Document& document, nlohmann::json const& parameters,
                                                     SystemCore::TaskFace const& taskFace);

private:
    DocumentLookup mDocumentLookup;
};

} // namespace Nimbrel::Trevalis::Extenders::Functions
