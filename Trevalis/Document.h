// The document that rules check and that actions and selectors work on, as the rules framework sees it: its
// current report, the actions and selectors it offers to the panels itself, outside any report, and a new check
// of itself after fixes.
// The plug-in implements it over a tracked host document; actions and selectors reach the host document
// through that implementation. Held by shared pointer.
#pragma once

#include "Trevalis/Action.h"
#include "Trevalis/Selector.h"

#include <memory>
#include <string>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::Trevalis {

class Report;

class Document {
public:
    virtual ~Document();

    // The current report; null when there is none.
    virtual std::shared_ptr<Report> getReport() = 0;
    // An action this document offers, by instance ID; null when it offers none with that ID.
    virtual Actions::ActionPtr getAction(std::string const& instanceID) const = 0;
    // A selector this document offers, by instance ID; null when it offers none with that ID.
    virtual Selectors::SelectorPtr getSelector(std::string const& instanceID) const = 0;
    // Checks the document anew, as its preflight does, and makes the outcome its current report, which it
    // answers. Null when the document cannot check itself (so here): its current report then stays as it was.
    virtual std::shared_ptr<Report> checkAgain(SystemCore::TaskFace const& taskFace);

protected:
    Document() = default;
    Document(Document const&) = default;
    Document& operator=(Document const&) = default;
};

using DocumentPtr = std::shared_ptr<Document>;

} // namespace Nimbrel::Trevalis
