// Small alert, action, selector and document classes for the rules framework's tests, and a translation
// source that answers in the framework's context only.
#pragma once

#include "SystemCore/Progress.h"
#include "SystemCore/tests/TableLocalizer.h"
#include "Trevalis/Action.h"
#include "Trevalis/Document.h"
#include "Trevalis/LayerAction.h"
#include "Trevalis/LayerSelector.h"
#include "Trevalis/Report.h"
#include "Trevalis/Selector.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Trevalis::Testing {

// What the test actions and selectors did, in order: "<type>@<layer>" for each perform.
using Journal = std::shared_ptr<std::vector<std::string>>;

// Runs `hook` (when set) from perform, then writes "<type>@<layer>" into the journal. A hook that throws
// leaves the journal unwritten.
class TestAction : public Actions::LayerAction {
public:
    TestAction(std::string const& type, std::string const& layerName, Journal journal);
    void perform(Document& document, SystemCore::TaskFace const& taskFace) override;
    std::function<void(Document&, SystemCore::TaskFace const&)> mHook;

private:
    Journal mJournal;
};

// An action not bound to a layer; writes "<type>" into the journal.
class TestPlainAction : public Actions::Action {
public:
    TestPlainAction(std::string const& type, Journal journal);
    void perform(Document& document, SystemCore::TaskFace const& taskFace) override;

private:
    Journal mJournal;
};

class TestSelector : public Selectors::LayerSelector {
public:
    TestSelector(std::string const& type, std::string const& layerName, Journal journal);
    void perform(Document& document, SystemCore::TaskFace const& taskFace) override;

private:
    Journal mJournal;
};

// A rules document with a settable report, the actions and selectors it offers itself, and a settable check.
class TestDocument : public Document {
public:
    std::shared_ptr<Report> getReport() override { return mReport; }
    Actions::ActionPtr getAction(std::string const& instanceID) const override;
    Selectors::SelectorPtr getSelector(std::string const& instanceID) const override;
    // With a check set: its report becomes the current one and is answered. Without: null, as the base.
    std::shared_ptr<Report> checkAgain(SystemCore::TaskFace const& taskFace) override;

    std::shared_ptr<Report> mReport;
    std::function<std::shared_ptr<Report>()> mCheck;
    Actions::ActionList mOffered;
    Selectors::SelectorList mOfferedSelectors;
};

// Counts how often it was begun.
class CountingProgress : public SystemCore::Progress {
public:
    void begin() override;
    int mBegun = 0;
};

// The translation source of the tests: in the context "com.nimbrel.trevalis" every key is its own text except
// "ACT_PS_0006", which reads "Fix layer %0"; in any other context the text is the context, ": " and the key.
// Installed on a fresh localization manager for the life of the object.
class TrevalisLocalization {
public:
    TrevalisLocalization();

private:
    Nimbrel::Testing::ScopedLocalizationManager mManager;
};

} // namespace Nimbrel::Trevalis::Testing
