/*
 * Drives the process-wide LocalizationManager through registration of localizers and setup
 * selectors, caching of found texts, the choice between sources by quality, placeholder
 * substitution and per-thread registrations. Each case works on a manager scoped by
 * ScopedLocalizationManager; the fixture swaps the selector the instance registers first,
 * identifier 1, for a fixed selector giving de, en, so calls without a setup see those languages.
 * TableLocalizer probes record calls, the last setup seen and destruction, which lets cases
 * observe cache hits and ownership. Localizers and selectors draw their identifiers from one
 * sequence that is not reused, and several cases rely on the exact numbers.
 */
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/LocalizationSetupSelectorGuard.h"

#include "SystemCore/tests/Support/TestSupport.h"
#include "SystemCore/tests/TableLocalizer.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::FixedSelector;
using Nimbrel::Testing::ScopedLocalizationManager;
using Nimbrel::Testing::TableLocalizer;
using Probe = TableLocalizer::Probe;
using Strings = std::vector<std::string>;

namespace {

// Probes are shared so the test keeps a handle on a TableLocalizer's record after the manager has
// taken ownership of the localizer, and can read its calls, last setup and destruction.
std::shared_ptr<Probe> newProbe() { return std::make_shared<Probe>(); }

// A manager without default localizers whose languages come from one global selector.
struct LocalizationManagerTest : ::testing::Test {
    // Members are initialized in declaration order, so scope is constructed before getInstance is
    // called for manager.
    ScopedLocalizationManager scope;
    LocalizationManager& manager = LocalizationManager::getInstance();
    LocalizationManagerTest()
    {
        // Identifier 1 is the selector built from the locale environment, as the first case shows;
        // replacing it with a fixed de, en selector makes the languages independent of the
        // machine.
        manager.removeLocalizationSetupSelector(1);
        manager.addLocalizationSetupSelector(std::make_unique<FixedSelector>(LocalizationSetup(Strings{"de", "en"})));
    }
};

} // namespace

TEST(LocalizationManagerInstance, RegistersSelectorThenHookLocalizers)
{
    // With LANGUAGE set, LC_ALL and LC_MESSAGES unset and LANG at C, the selected list is
    // LANGUAGE's entries followed by en: de_CH, fr, en.
    Nimbrel::Testing::ScopedEnvironment language("LANGUAGE", "de_CH:fr");
    Nimbrel::Testing::ScopedEnvironment all("LC_ALL", std::nullopt);
    Nimbrel::Testing::ScopedEnvironment messages("LC_MESSAGES", std::nullopt);
    Nimbrel::Testing::ScopedEnvironment lang("LANG", "C");
    auto probe = newProbe();
    probe->set("fr", "Hello", "Bonjour");
    int hookCalls = 0;
    // The hook runs each time an instance is created; here it registers a localizer of type
    // Test.Files that offers de and fr.
    ScopedLocalizationManager scope([&](LocalizationManager& manager) {
        ++hookCalls;
        manager.addLocalizer(std::make_unique<TableLocalizer>(probe, "Test.Files", Strings{"de", "fr"}), false);
    });

    LocalizationManager& manager = LocalizationManager::getInstance();
    EXPECT_EQ(&LocalizationManager::getInstance(), &manager);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(manager.getSelectedLanguages(), (Strings{"de_CH", "fr", "en"}));
    EXPECT_TRUE(manager.hasLocalizer("Test.Files"));
    EXPECT_EQ(manager.getAvailableLanguages(), (Strings{"de", "fr"}));
    // No setup is given, so the selector's list de_CH, fr, en is used; the probe knows the key
    // only in fr and answers with it.
    EXPECT_EQ(manager.localize("Hello"), "Bonjour");

    // Identifiers: 1 the selector, 2 the hook's localizer, then the next ones.
    manager.removeLocalizer(2);
    EXPECT_FALSE(manager.hasLocalizer("Test.Files"));
    // Removing a localizer deletes it, which the probe records.
    EXPECT_TRUE(probe->mDestroyed);
    manager.removeLocalizationSetupSelector(1);
    EXPECT_TRUE(manager.getSelectedLanguages().empty());
    // Identifiers are not reused: after the selector (1) and the hook's localizer (2), the next
    // registration of either kind gets 3.
    EXPECT_EQ(manager.addLocalizationSetupSelector(std::make_unique<FixedSelector>(LocalizationSetup())), 3u);

    // A fresh instance starts its identifiers at 1 again and runs the hook again.
    LocalizationManager::resetInstance();
    // After the reset the new instance again numbers its selector 1 and the hook's localizer 2, so
    // this one is 3, and the hook has now run twice.
    EXPECT_EQ(LocalizationManager::getInstance().addLocalizer(std::make_unique<TableLocalizer>(newProbe()), false), 3u);
    EXPECT_EQ(hookCalls, 2);
}

TEST_F(LocalizationManagerTest, UnknownKeyIsNotLocalized)
{
    // A key no localizer knows comes back with a prefix, and placeholders are still replaced in
    // it.
    EXPECT_EQ(manager.localize("Missing %0"), "NOT LOCALIZED: Missing %0");
    EXPECT_EQ(manager.localize("Missing %0", Strings{"x"}), "NOT LOCALIZED: Missing x");
    unsigned int quality = 0;
    bool cacheable = false;
    EXPECT_EQ(manager.localize("Missing", LocalizationSetup(Strings{"de"}), quality, cacheable),
              "NOT LOCALIZED: Missing");
    // A miss reports kNotFound and is marked cacheable.
    EXPECT_EQ(quality, Localizer::kNotFound);
    EXPECT_TRUE(cacheable);
}

TEST_F(LocalizationManagerTest, KeyLearnedLaterIsNoLongerNotLocalized)
{
    auto probe = newProbe();
    manager.addLocalizer(std::make_unique<TableLocalizer>(probe), false);
    // The manager does not cache this miss, so the next call asks the localizer again.
    EXPECT_EQ(manager.localize("Late"), "NOT LOCALIZED: Late");
    // The source learns the key without being registered anew, so the cache is not cleared.
    probe->set("en", "Late", "Late text");
    EXPECT_EQ(manager.localize("Late"), "Late text");
}

TEST_F(LocalizationManagerTest, CachesFoundTextsUntilLocalizersChange)
{
    auto probe = newProbe();
    probe->set("de", "Key", "Schluessel");
    manager.addLocalizer(std::make_unique<TableLocalizer>(probe), false);
    // The second call is answered from the cache: the probe sees one call for two lookups.
    EXPECT_EQ(manager.localize("Key"), "Schluessel");
    EXPECT_EQ(manager.localize("Key"), "Schluessel");
    EXPECT_EQ(probe->mCalls, 1);
    // Selector changes keep the cache; localizer changes clear it.
    unsigned int const selector = manager.addLocalizationSetupSelector(std::make_unique<FixedSelector>(LocalizationSetup()));
    manager.removeLocalizationSetupSelector(selector);
    EXPECT_EQ(manager.localize("Key"), "Schluessel");
    EXPECT_EQ(probe->mCalls, 1);
    // Registering a localizer clears the cache, so the next lookup reaches the probe again;
    // removing one does the same.
    unsigned int const other = manager.addLocalizer(std::make_unique<TableLocalizer>(newProbe(), "Other"), true);
    EXPECT_EQ(manager.localize("Key"), "Schluessel");
    EXPECT_EQ(probe->mCalls, 2);
    manager.removeLocalizer(other);
    EXPECT_EQ(manager.localize("Key"), "Schluessel");
    EXPECT_EQ(probe->mCalls, 3);
    // An answer its source calls not cacheable is asked for every time.
    probe->mCacheable = false;
    // The add and remove clear the cache, then two lookups follow; with the answer marked not
    // cacheable each reaches the probe, taking its count from 3 to 5.
    manager.removeLocalizer(manager.addLocalizer(std::make_unique<TableLocalizer>(newProbe(), "Other"), true));
    manager.localize("Key");
    manager.localize("Key");
    EXPECT_EQ(probe->mCalls, 5);
}

TEST_F(LocalizationManagerTest, CompletesSetupFromSelectorLanguagesOnly)
{
    auto probe = newProbe();
    probe->set("fr", "K", "fr text");
    manager.addLocalizer(std::make_unique<TableLocalizer>(probe), false);
    // This selector defines only a context; the list still comes from the fixture's selector, so
    // the manager takes each part from a selector that defines it.
    manager.addLocalizationSetupSelector(std::make_unique<FixedSelector>(LocalizationSetup(std::string("selector context"))));

    // A list given by the caller bypasses the selectors.
    EXPECT_EQ(manager.localize("K", LocalizationSetup(Strings{"fr"})), "fr text");
    EXPECT_EQ(probe->lastSetup(), LocalizationSetup(Strings{"fr"}));
    // A context alone gets the selectors' languages and keeps the context.
    manager.localize("K", LocalizationSetup(std::string("ctx")));
    EXPECT_EQ(probe->lastSetup(), LocalizationSetup(Strings{"de", "en"}, "ctx"));
    // An empty setup: the languages, never a selector's context.
    manager.localize("K2", LocalizationSetup());
    EXPECT_EQ(probe->lastSetup(), LocalizationSetup(Strings{"de", "en"}));
    // No setup at all: the selectors' languages and context.
    manager.localize("K3");
    EXPECT_EQ(probe->lastSetup(), LocalizationSetup(Strings{"de", "en"}, "selector context"));
    // A thread selector comes before the global ones.
    manager.addLocalizationSetupSelectorForThisThread(std::make_unique<FixedSelector>(LocalizationSetup(Strings{"fr"})));
    EXPECT_EQ(manager.localize("K"), "fr text");
    // Drops the thread selector so later cases running on this thread do not see it.
    manager.removeThreadDataFromThisThread();
}

TEST_F(LocalizationManagerTest, LowestQualityWinsAndTiesGoToTheSourceAskedFirst)
{
    // Languages are ["de", "en"]: a German text has quality 0, an English one quality 1.
    struct Row {
        char const* name;
        std::string firstLanguage;  // registered first (global)
        std::string secondLanguage; // registered second (global), or thread-bound
        bool secondForThread;
        std::string expected;
    };
    // Sources are asked in this order: a thread localizer first, then global ones newest first.
    // The lowest quality wins, and among equal qualities the first one asked keeps its answer.
    std::vector<Row> const rows = {
        {"better quality registered first", "de", "en", false, "first"},
        {"better quality registered second", "en", "de", false, "second"},
        {"tie among globals goes to the newest", "de", "de", false, "second"},
        {"tie goes to the thread localizer", "de", "de", true, "second"},
        {"better global beats a thread localizer", "de", "en", true, "first"},
    };
    for (Row const& row : rows) {
        auto first = newProbe();
        auto second = newProbe();
        first->set(row.firstLanguage, "K", "first");
        second->set(row.secondLanguage, "K", "second");
        unsigned int const a = manager.addLocalizer(std::make_unique<TableLocalizer>(first, "A"), false);
        // Rows register B either for this thread or as a second global localizer, which decides
        // whether it is asked before A.
        unsigned int const b = row.secondForThread
                                   ? manager.addLocalizerForThisThread(std::make_unique<TableLocalizer>(second, "B"))
                                   : manager.addLocalizer(std::make_unique<TableLocalizer>(second, "B"), false);
        EXPECT_EQ(manager.localize("K"), row.expected) << row.name;
        unsigned int quality = 99;
        bool cacheable = false;
        // The explicit setup gives the same list as the selector, so the same winner must come
        // back, with quality 0 since at least one source has German.
        EXPECT_EQ(manager.localize("K", LocalizationSetup(Strings{"de", "en"}), quality, cacheable), row.expected)
            << row.name;
        EXPECT_EQ(quality, 0u) << row.name;
        // Each row removes both registrations so the next row starts without them.
        manager.removeLocalizer(a);
        manager.removeLocalizer(b);
    }
}

TEST_F(LocalizationManagerTest, AtFrontLocalizerIsAskedLast)
{
    auto back = newProbe();
    auto front = newProbe();
    back->set("de", "K", "back");
    front->set("de", "K", "front");
    manager.addLocalizer(std::make_unique<TableLocalizer>(back, "Back"), false);
    // true puts the localizer at the front, which here means it is asked after Back even though it
    // was registered later.
    manager.addLocalizer(std::make_unique<TableLocalizer>(front, "Front"), true);
    EXPECT_EQ(manager.localize("K"), "back");
    EXPECT_EQ(front->mCalls, 0); // quality 0 stops the search
}

TEST_F(LocalizationManagerTest, AddLocalizerByTypeKeepsRegisteredOneAndCache)
{
    auto registered = newProbe();
    registered->set("de", "K", "text");
    // Returns the localizer that is registered; the manager owns it.
    Localizer* first = manager.addLocalizerByType(std::make_unique<TableLocalizer>(registered, "Same"));
    EXPECT_EQ(manager.localize("K"), "text");
    auto duplicate = newProbe();
    // Same type: the manager keeps the first and returns it, leaving the new one with the caller.
    Localizer* second = manager.addLocalizerByType(std::make_unique<TableLocalizer>(duplicate, "Same"));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(duplicate->mDestroyed); // stayed with the caller, who dropped it
    EXPECT_EQ(manager.localize("K"), "text");
    EXPECT_EQ(registered->mCalls, 1); // cache kept
    EXPECT_TRUE(manager.hasLocalizer("Same"));
    EXPECT_FALSE(manager.hasLocalizer("Other"));
}

TEST_F(LocalizationManagerTest, RemoveIgnoresUnknownAndSelectorIdentifiers)
{
    auto probe = newProbe();
    probe->set("de", "K", "text");
    unsigned int const localizer = manager.addLocalizer(std::make_unique<TableLocalizer>(probe), false);
    unsigned int const selector =
        manager.addLocalizationSetupSelector(std::make_unique<FixedSelector>(LocalizationSetup(Strings{"en"})));
    // Removing by an identifier of the wrong kind, or by one never handed out, does nothing: the
    // localizer survives and the selector still supplies en.
    manager.removeLocalizer(selector);
    manager.removeLocalizer(9999);
    manager.removeLocalizationSetupSelector(localizer);
    EXPECT_FALSE(probe->mDestroyed);
    EXPECT_EQ(manager.getSelectedLanguages(), Strings{"en"});
    EXPECT_EQ(manager.localize("K", LocalizationSetup(Strings{"de"})), "text");
    // A null localizer is refused with InvalidObject.
    EXPECT_THROW(manager.addLocalizer(nullptr, false), Exceptions::InvalidObject);
}

TEST(LocalizationManagerPlaceholders, ReplacesWholeDigitRuns)
{
    struct Row {
        std::string text;
        Strings arguments;
        std::string expected;
    };
    // Eleven arguments so that %10 has an argument to resolve to.
    Strings const eleven = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    // Rows show the rules: a whole digit run is one index, so %10 is the eleventh argument and %01
    // is index 1; an index with no argument, or a run too long to read, stays as written; a % not
    // followed by digits stays; inserted text is not scanned again, so a%0b goes in as it is.
    std::vector<Row> const rows = {
        {"x%0y", {"a%0b"}, "xa%0by"},
        {"%0 and %0", {"x"}, "x and x"},
        {"%1 %10", eleven, "b k"},
        {"%10", {"a", "b"}, "%10"},
        {"File %0 of %1", {"3"}, "File 3 of %1"},
        {"100%", {"a"}, "100%"},
        {"%%0", {"a"}, "%a"},
        {"%01", {"a", "b"}, "b"},
        {"%0", {}, "%0"},
        {"%99999999999999999999999999", {"a"}, "%99999999999999999999999999"},
    };
    for (Row const& row : rows)
        EXPECT_EQ(LocalizationManager::replacePlaceholders(row.text, row.arguments), row.expected) << row.text;
}

TEST_F(LocalizationManagerTest, MakesSetupsFromSelectors)
{
    // A context-only selector next to the fixture's language selector.
    manager.addLocalizationSetupSelector(std::make_unique<FixedSelector>(LocalizationSetup(std::string("global ctx"))));
    EXPECT_EQ(manager.makeLocalizationSetup(), LocalizationSetup(Strings{"de", "en"}, "global ctx"));
    // A context passed to makeLocalizationSetup overrides the selectors' context.
    EXPECT_EQ(manager.makeLocalizationSetup("mine"), LocalizationSetup(Strings{"de", "en"}, "mine"));

    manager.addLocalizationSetupSelectorForThisThread(
        std::make_unique<FixedSelector>(LocalizationSetup(Strings{"it"})));
    // The thread selector's languages take precedence, while the context still comes from the
    // global selector.
    EXPECT_EQ(manager.makeLocalizationSetup(), LocalizationSetup(Strings{"it"}, "global ctx"));
    EXPECT_EQ(manager.getSelectedLanguages(), Strings{"it"});
    manager.removeThreadDataFromThisThread();

    // Nothing defined anywhere: both defined and empty.
    ScopedLocalizationManager fresh;
    LocalizationManager& bare = LocalizationManager::getInstance();
    // Removing identifier 1 leaves this instance with no selector at all.
    bare.removeLocalizationSetupSelector(1);
    // With no selector the setup still has a defined empty list and a defined empty context, which
    // is not equal to a default-constructed setup.
    EXPECT_EQ(bare.makeLocalizationSetup(), LocalizationSetup(Strings{}, ""));
    EXPECT_TRUE(bare.getSelectedLanguages().empty());
    EXPECT_TRUE(bare.getAvailableLanguages().empty());
    EXPECT_TRUE(bare.localizeForAllAvailableLanguages("K", "ctx").empty());
}

TEST_F(LocalizationManagerTest, LocalizesForEveryAvailableLanguageThatKnowsTheKey)
{
    auto probe = newProbe();
    probe->set("de", "Page %0", "Seite %0");
    probe->set("fr", "Page %0", "Page %0 (fr)");
    // The localizer offers de, en and fr, but the probe has the key only in de and fr.
    manager.addLocalizer(std::make_unique<TableLocalizer>(probe, "Files", Strings{"de", "en", "fr"}), false);
    auto const all = manager.localizeForAllAvailableLanguages("Page %0", Strings{"7"}, "ctx");
    // Languages whose answer is a miss are left out, and placeholders are replaced in each text.
    EXPECT_EQ(all, (std::map<std::string, std::string>{{"de", "Seite 7"}, {"fr", "Page 7 (fr)"}}));
    // The context given here is passed on to the localizer.
    EXPECT_EQ(probe->lastSetup().getContext(), "ctx");
}

TEST_F(LocalizationManagerTest, ThreadRegistrationsStayWithTheirThreadAndEndWithIt)
{
    auto global = newProbe();
    manager.addLocalizer(std::make_unique<TableLocalizer>(global, "Global"), false);
    auto threadOwn = newProbe();
    threadOwn->set("de", "K", "thread text");

    // registered lets the main thread check only after the worker has registered and localized;
    // checked keeps the worker alive until those checks are done, so its thread-bound localizer
    // still exists while they run.
    std::promise<void> registered;
    std::promise<void> checked;
    std::string seenInThread;
    std::thread worker([&] {
        manager.addLocalizerForThisThread(std::make_unique<TableLocalizer>(threadOwn, "Thread"));
        seenInThread = manager.localize("K");
        registered.set_value();
        checked.get_future().wait();
    });
    registered.get_future().wait();
    EXPECT_EQ(seenInThread, "thread text");
    // Neither the registration nor its answer is visible on another thread.
    EXPECT_EQ(manager.localize("K"), "NOT LOCALIZED: K");
    EXPECT_FALSE(threadOwn->mDestroyed);
    checked.set_value();
    worker.join();
    // The thread's end dropped its record and deleted its localizer.
    EXPECT_TRUE(threadOwn->mDestroyed);
    // The global probe never learned K, so the miss remains.
    EXPECT_EQ(manager.localize("K"), "NOT LOCALIZED: K");
    EXPECT_FALSE(global->mDestroyed);
}

TEST_F(LocalizationManagerTest, SelectorGuardRegistersForItsScope)
{
    {
        LocalizationSetupSelectorGuard guard(std::make_unique<FixedSelector>(LocalizationSetup(Strings{"ja"})));
        // Identifiers 1 and 2 went to the environment selector and the fixture's selector, so the
        // guard's is larger.
        EXPECT_GT(guard.getIdentifier(), 2u);
        // The guard's selector, registered last, supplies the languages while it is registered.
        EXPECT_EQ(manager.getSelectedLanguages(), Strings{"ja"});
    }
    // Leaving the scope removes it, and the fixture's list is back.
    EXPECT_EQ(manager.getSelectedLanguages(), (Strings{"de", "en"}));
}
