// The result of one preflight: the alerts a rule returned, in its order, under a report ID ("reportID" for the
// panels). Answers the overall severity and the most severe severity per layer, the alerts of a layer, and the
// actions and selectors of all alerts by instance ID; performs one action (its alert leaves the report) or the
// preferred action of every alert (the report is emptied).
// Held by shared pointer; it shares its alerts with whoever else holds them. After it is filled it only
// shrinks. An exception from an action passes to the caller unchanged, and the report then keeps every alert.
#pragma once

#include "Trevalis/Action.h"
#include "Trevalis/Alert.h"
#include "Trevalis/InstanceID.h"
#include "Trevalis/Selector.h"

#include <map>
#include <memory>
#include <string>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::Trevalis {

class Document;

class Report {
public:
    using SeverityMap = std::map<std::string, Alerts::Alert::Severity>;

    Report();
    ~Report();
    Report(Report const&) = delete;
    Report& operator=(Report const&) = delete;

    // Made on the first call, then kept.
    std::string const& getInstanceID() const { return mInstanceID.get(); }

    // Replaces the alert list with a copy of `alerts` (the same alert objects).
    void setAlerts(Alerts::AlertList const& alerts);
    Alerts::AlertList& getAlerts() { return mAlerts; }
    Alerts::AlertList const& getAlerts() const { return mAlerts; }

    // ---- Severities
    // The most severe severity of all alerts; Ok without alerts.
    Alerts::Alert::Severity getSeverity() const;
    // Layer name to the most severe severity of its layer alerts; layers without alerts are absent.
    SeverityMap getSeveritiesForLayers() const;
    // The layer alerts whose layer name equals `layerName`, in report order; other alerts are left out.
    Alerts::AlertList getAlertsForLayer(std::string const& layerName) const;

    // ---- Look-ups by instance ID (every object looked at before the match gets its ID made)
    // The first action of any alert, in report order, with that ID; null when there is none.
    Actions::ActionPtr getAction(std::string const& instanceID) const;
    // The first selector of any alert, in report order, with that ID; null when there is none.
    Selectors::SelectorPtr getSelector(std::string const& instanceID) const;

    // ---- Performing
    // Performs the first action with that ID and removes the alert that offered it (only that one). False,
    // with nothing performed, when no alert offers such an action. When perform throws, nothing is removed.
    bool performAction(std::string const& instanceID, Document& document, SystemCore::TaskFace const& taskFace);
    // Performs the first action of every alert in order (alerts without actions are passed over), keeping the
    // task face's progress busy with its range set to the number of alerts, then removes every alert.
    // Without alerts it does nothing, not even touch the progress. When an action throws, the remaining ones
    // do not run, no alert is removed and the progress is ended if this call began it.
    void performAllActions(Document& document, SystemCore::TaskFace const& taskFace);

private:
    InstanceID mInstanceID;
    Alerts::AlertList mAlerts;
};

using ReportPtr = std::shared_ptr<Report>;

} // namespace Nimbrel::Trevalis
