/*
 * Test doubles for the Trevalis tests. The actions and selectors record each perform in a shared
 * journal. TestDocument looks up its own offered actions and selectors by instance ID, and can
 * replace its report through a settable check. CountingProgress counts begins from idle, and a
 * context-aware localizer is installed for the life of a TrevalisLocalization.
 */
#include "Trevalis/tests/TrevalisTestSupport.h"

#include "Trevalis/Localization.h"

namespace Nimbrel::Trevalis::Testing {
namespace {

// A linear search that returns the first entry whose instance ID matches. It returns null when
// none matches, including on an empty list.
template <typename List>
typename List::value_type findOffered(List const& list, std::string const& instanceID)
{
    for (auto const& entry : list)
        if (entry->getInstanceID() == instanceID) return entry;
    return nullptr;
}

class ContextLocalizer : public SystemCore::Localizer {
public:
    std::string localize(std::string const& key, SystemCore::LocalizationSetup const& setup, unsigned int& quality,
                         bool& cacheable) override
    {
        quality = 0;
        cacheable = true;
        // Any other context becomes a prefix. That is how the missing-parameter message in the
        // tests comes to begin with "com.nimbrel.extendercore: ".
        if (setup.getContext() != kLocalizationContext) return setup.getContext() + ": " + key;
        return key == "ACT_PS_0006" ? "Fix layer %0" : key;
    }
    std::vector<std::string> getAvailableLanguages() override { return {}; }
    std::string getType() const override { return "Test.TrevalisLocalizer"; }
};

} // namespace

TestAction::TestAction(std::string const& type, std::string const& layerName, Journal journal)
    : LayerAction(type, layerName), mJournal(std::move(journal))
{
}

void TestAction::perform(Document& document, SystemCore::TaskFace const& taskFace)
{
    // The hook runs first, so a hook that throws stops the perform before it writes to the
    // journal.
    if (mHook) mHook(document, taskFace);
    mJournal->push_back(getType() + "@" + getLayerName());
}

TestPlainAction::TestPlainAction(std::string const& type, Journal journal)
    : Action(type), mJournal(std::move(journal))
{
}

void TestPlainAction::perform(Document&, SystemCore::TaskFace const&)
{
    mJournal->push_back(getType());
}

TestSelector::TestSelector(std::string const& type, std::string const& layerName, Journal journal)
    : LayerSelector(type, layerName), mJournal(std::move(journal))
{
}

void TestSelector::perform(Document&, SystemCore::TaskFace const&)
{
    mJournal->push_back(getType() + "@" + getLayerName());
}

Actions::ActionPtr TestDocument::getAction(std::string const& instanceID) const
{
    return findOffered(mOffered, instanceID);
}

Selectors::SelectorPtr TestDocument::getSelector(std::string const& instanceID) const
{
    return findOffered(mOfferedSelectors, instanceID);
}

std::shared_ptr<Report> TestDocument::checkAgain(SystemCore::TaskFace const& taskFace)
{
    // With no check set, this falls back to the base document's behavior.
    if (!mCheck) return Document::checkAgain(taskFace);
    mReport = mCheck();
    return mReport;
}

void CountingProgress::begin()
{
    // Counts only a begin from idle. A nested begin while the progress is already busy is not
    // counted.
    if (!isBusy()) ++mBegun;
    Progress::begin();
}

TrevalisLocalization::TrevalisLocalization()
    : mManager([](SystemCore::LocalizationManager& manager) {
          manager.addLocalizer(std::make_unique<ContextLocalizer>(), false);
      })
{
}

} // namespace Nimbrel::Trevalis::Testing
