/*
 * Holds a report's list of alerts and answers from it: the most severe severity overall and per
 * layer, the alerts of one layer, and any action or selector by instance ID. The perform methods
 * change the list. Performing one action removes the alert that offered it, and running all
 * preferred actions empties the list. An exception from an action leaves the list as it was.
 */
#include "Trevalis/Report.h"

#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/LayerAlert.h"

#include <algorithm>

namespace Nimbrel::Trevalis {

Report::Report() = default;

Report::~Report() = default;

void Report::setAlerts(Alerts::AlertList const& alerts)
{
    mAlerts = alerts;
}

Alerts::Alert::Severity Report::getSeverity() const
{
    // Starting from Ok makes an empty report Ok. min picks the most severe value because Error
    // orders lowest; for example, Warning and Error give Error.
    auto severity = Alerts::Alert::Severity::Ok;
    for (auto const& alert : mAlerts)
        if (alert) severity = std::min(severity, alert->getSeverity());
    return severity;
}

Report::SeverityMap Report::getSeveritiesForLayers() const
{
    SeverityMap severities;
    for (auto const& alert : mAlerts) {
        // dynamic_cast of a null pointer yields null, so null entries and alerts not about a layer
        // are skipped.
        auto const* const layerAlert = dynamic_cast<Alerts::LayerAlert const*>(alert.get());
        if (layerAlert == nullptr) continue;
        auto const [entry, added] = severities.emplace(layerAlert->getLayerName(), layerAlert->getSeverity());
        // A second alert on the same layer keeps the more severe of the two.
        if (!added) entry->second = std::min(entry->second, layerAlert->getSeverity());
    }
    return severities;
}

Alerts::AlertList Report::getAlertsForLayer(std::string const& layerName) const
{
    Alerts::AlertList found;
    for (auto const& alert : mAlerts) {
        auto const* const layerAlert = dynamic_cast<Alerts::LayerAlert const*>(alert.get());
        if (layerAlert != nullptr && layerAlert->getLayerName() == layerName) found.push_back(alert);
    }
    return found;
}

Actions::ActionPtr Report::getAction(std::string const& instanceID) const
{
    for (auto const& alert : mAlerts) {
        if (!alert) continue;
        if (auto action = findByInstanceID(alert->getActions(), instanceID)) return action;
    }
    return nullptr;
}

Selectors::SelectorPtr Report::getSelector(std::string const& instanceID) const
{
    for (auto const& alert : mAlerts) {
        if (!alert) continue;
        if (auto selector = findByInstanceID(alert->getSelectors(), instanceID)) return selector;
    }
    return nullptr;
}

bool Report::performAction(std::string const& instanceID, Document& document, SystemCore::TaskFace const& taskFace)
{
    for (auto const& alert : mAlerts) {
        if (!alert) continue;
        Actions::ActionPtr const action = findByInstanceID(alert->getActions(), instanceID);
        if (!action) continue;
        // Both are held here, so the action may change the report while it runs.
        Alerts::AlertPtr const owner = alert;
        action->perform(document, taskFace);
        // The action may have replaced the list, so the owner is searched for afresh and erased
        // only if still present. Returning at once keeps the loop from going on over the changed
        // list. If perform throws, nothing is erased.
        auto const position = std::find(mAlerts.begin(), mAlerts.end(), owner);
        if (position != mAlerts.end()) mAlerts.erase(position);
        return true;
    }
    return false;
}

void Report::performAllActions(Document& document, SystemCore::TaskFace const& taskFace)
{
    if (mAlerts.empty()) return;
    auto const progress = taskFace.getProgress();
    progress->setRange(static_cast<double>(mAlerts.size()));
    SystemCore::Progress::BusyGuard const busy(progress);
    // A copy, so that an action that changes the report cannot pull the list from under the loop.
    Alerts::AlertList const alerts = mAlerts;
    for (auto const& alert : alerts) {
        if (!alert || alert->getActions().empty()) continue;
        Actions::ActionPtr const preferred = alert->getActions().front();
        if (preferred) preferred->perform(document, taskFace);
    }
    mAlerts.clear();
}

} // namespace Nimbrel::Trevalis
