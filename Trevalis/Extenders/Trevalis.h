// The panel function group "trevalis" and its sub-group "trevalis.layer": the panels read a preflight report
// and run its actions and selectors by instance ID. The group does not know where reports and documents live:
// its maker passes two look-ups, from a report ID to the report and from a document ID to the rules document
// (each answering null for an unknown ID). Every function keeps its own copy of the look-up it uses. Hand the
// group to a Dispatcher with addGroup.
// Functions: trevalis.getActionInfo, getAlertInfo, getSelectorInfo, performAction, performAllActions,
// performSelector, and trevalis.layer.getActionInfo, getAlertInfo, getSelectorInfo. A failed look-up adds an
// error message (context "com.nimbrel.trevalis") and fails the call with "Execution Failure".
#pragma once

#include "ExtenderCore/Group.h"

#include <functional>
#include <memory>
#include <string>

namespace Nimbrel::Trevalis {
class Document;
class Report;
} // namespace Nimbrel::Trevalis

namespace Nimbrel::Trevalis::Extenders {

using ReportLookup = std::function<std::shared_ptr<Report>(std::string const& reportID)>;
using DocumentLookup = std::function<std::shared_ptr<Document>(std::string const& documentID)>;

class Trevalis : public ExtenderCore::Group {
public:
    // The group named "trevalis" with its sub-group "layer" and its six functions. Both look-ups are required:
    // an empty one throws SystemCore::Exceptions::InvalidObject.
    Trevalis(ReportLookup const& reportLookup, DocumentLookup const& documentLookup);
    ~Trevalis() override;
};

} // namespace Nimbrel::Trevalis::Extenders
