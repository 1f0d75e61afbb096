/*
 * Builds the JSON records the panel functions return, the shared failure path, and the find steps
 * of the two function bases. Each find method checks the call's parameters, reads the ID parameter
 * and asks the stored look-up. On a null answer it goes through fail, which posts a localized
 * error to the task face's collector and throws. Records ask each object for its instance ID, so
 * building one makes any ID not yet made.
 */
#include "Trevalis/private/Extenders/Functions/TrevalisFunction.h"

#include "ExtenderCore/Exceptions.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/Document.h"
#include "Trevalis/Localization.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {
namespace {

// The infos of the non-null entries of `list`, in order.
template <typename List, typename Describe>
nlohmann::json infos(List const& list, Describe describe)
{
    // Starting from array() rather than a default json keeps an empty list as [] instead of null.
    auto array = nlohmann::json::array();
    for (auto const& entry : list)
        if (entry) array.push_back(describe(*entry));
    return array;
}

template <typename Lookup>
Lookup const& required(Lookup const& lookup)
{
    // Checked in the member initializer, so an empty look-up is refused when the function is built
    // rather than on its first call.
    if (!lookup) throw SystemCore::Exceptions::InvalidObject();
    return lookup;
}

} // namespace

nlohmann::json actionInfo(Actions::Action const& action)
{
    return {{"instanceID", action.getInstanceID()}, {"description", action.getDescription()}};
}

nlohmann::json selectorInfo(Selectors::Selector const& selector)
{
    return {{"instanceID", selector.getInstanceID()}, {"description", selector.getDescription()}};
}

nlohmann::json alertInfo(Alerts::Alert const& alert)
{
    // The severity goes out as its text from SeverityToString. The two arrays leave out null
    // entries but keep the order of the alert's lists.
    return {
        {"instanceID", alert.getInstanceID()},
        {"severity", Alerts::Alert::SeverityToString(alert.getSeverity())},
        {"description", alert.getDescription()},
        {"actions", infos(alert.getActions(), actionInfo)},
        {"selectors", infos(alert.getSelectors(), selectorInfo)},
    };
}

void fail(SystemCore::TaskFace const& taskFace, std::string const& type, std::string const& key,
          std::vector<std::string> const& arguments)
{
    {
        // The message is added when the last reference to the composed text goes, at the end of this block.
        auto const message = taskFace.getStatusMessageCollector()->addLocalizableMessage(
            SystemCore::StatusMessage::kError, type, key, kLocalizationContext);
        // Each argument fills the next placeholder. For the arguments "abc" and "r1", the key
        // "Action %0 not found in Report %1" reads "Action abc not found in Report r1".
        for (auto const& argument : arguments) message->add(argument);
    }
    // Thrown only after the block has closed, so the message is already in the collector when the
    // failure reaches the dispatcher.
    throw ExtenderCore::Exceptions::ExecutionFailure();
}

ReportFunction::ReportFunction(std::string const& name, std::string const& documentation,
                               std::string const& signature, ReportLookup const& reportLookup)
    : Function(name, documentation), mReportLookup(required(reportLookup))
{
    // This registered signature is the one checkParameters in findReport tests each call against.
    addSignature(signature, "");
}

std::shared_ptr<Report> ReportFunction::findReport(nlohmann::json const& parameters,
                                                   ExtenderCore::Dispatcher const& dispatcher,
                                                   SystemCore::TaskFace const& taskFace) const
{
    // The check runs before any parameter is read and before the look-up is made.
    checkParameters(parameters, dispatcher, taskFace);
    std::string const reportID = getStringParameter(parameters, "reportID");
    auto report = mReportLookup(reportID);
    // fail never returns, so a null report is never handed to a derived function.
    if (!report) fail(taskFace, "Report not found", "Report %0 not found", {reportID});
    return report;
}

DocumentFunction::DocumentFunction(std::string const& name, std::string const& documentation,
                                   std::string const& signature, DocumentLookup const& documentLookup)
    : Function(name, documentation), mDocumentLookup(required(documentLookup))
{
    // This registered signature is the one checkParameters in findDocument tests each call
    // against.
    addSignature(signature, "");
}

std::shared_ptr<Document> DocumentFunction::findDocument(nlohmann::json const& parameters,
                                                         ExtenderCore::Dispatcher const& dispatcher,
                                                         SystemCore::TaskFace const& taskFace) const
{
    checkParameters(parameters, dispatcher, taskFace);
    std::string const documentID = getStringParameter(parameters, "documentID");
    auto document = mDocumentLookup(documentID);
    // As with reports, fail throws, so a caller of findDocument only ever gets a non-null
    // document.
    if (!document) fail(taskFace, "Document not found", "Document %0 not found", {documentID});
    return document;
}

std::shared_ptr<Report> DocumentFunction::findCurrentReport(Document& document, nlohmann::json const& /*parameters*/,
                                                            SystemCore::TaskFace const& taskFace)
{
    // Unlike findReport, this neither checks parameters nor reads a reportID. The report is
    // whichever one the document holds now, which need not be the one a panel showed.
    auto report = document.getReport();
    // Said in the user's words: the panel that offered the fix or selection showed a report that is gone.
    if (!report)
        fail(taskFace, "Report not found",
             "The document has no preflight report now: run the preflight to see its alerts and fixes", {});
    return report;
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
