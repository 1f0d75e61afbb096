#include "Trevalis/private/Extenders/Functions/Trevalis_performAllActions.h"

#include "Trevalis/Document.h"
#include "Trevalis/LayerAlert.h"
#include "Trevalis/Report.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_performAllActions::Trevalis_performAllActions(DocumentLookup const& lookup)
    : DocumentFunction("performAllActions", "\nPerform all (preferred) actions.\n", "string documentID", lookup)
{
}

namespace {

// How often the fixes run at most: a fix may bring up what an earlier one repaired (a colour made black again),
// so the fixes run again while a pass changed what the check finds.
constexpr int kMaximumPasses = 3;

// What a report found, for telling whether a pass changed anything: each alert's type, severity and layer.
std::vector<std::tuple<std::string, Alerts::Alert::Severity, std::string>> findings(Report const& report)
{
    std::vector<std::tuple<std::string, Alerts::Alert::Severity, std::string>> found;
    for (Alerts::AlertPtr const& alert : report.getAlerts()) {
        if (!alert) continue;
        auto const* const layerAlert = dynamic_cast<Alerts::LayerAlert const*>(alert.get());
        found.emplace_back(alert->getType(), alert->getSeverity(),
                           layerAlert != nullptr ? layerAlert->getLayerName() : std::string());
    }
    return found;
}

bool offersFixes(Report const& report)
{
    return std::any_of(report.getAlerts().begin(), report.getAlerts().end(),
                       [](Alerts::AlertPtr const& alert) { return alert && !alert->getActions().empty(); });
}

} // namespace

nlohmann::json Trevalis_performAllActions::execute(nlohmann::json const& parameters,
                                                   ExtenderCore::Dispatcher const& dispatcher,
                                                   SystemCore::TaskFace const& taskFace)
{
    auto const document = findDocument(parameters, dispatcher, taskFace);
    auto report = findCurrentReport(*document, parameters, taskFace);
    if (report->getAlerts().empty()) return nlohmann::json::object();
    // The report left behind is what a new check of the fixed document finds, so that it never rates the
    // document Ok while an alert no fix could remove is still there. A document that cannot check itself keeps
    // the emptied report.
    for (int pass = 0; pass < kMaximumPasses; ++pass) {
        auto const before = findings(*report);
        report->performAllActions(*document, taskFace);
        auto const checked = document->checkAgain(taskFace);
        if (!checked) break;
        report = checked;
        if (!offersFixes(*report) || findings(*report) == before) break;
    }
    return nlohmann::json::object();
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
