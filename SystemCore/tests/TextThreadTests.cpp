// Several threads at once on the objects that promise thread safety. Run under the sanitizers; each test
// also checks what the threads saw.
#include "SystemCore/ComposedFormattable.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/Progress.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/StringFormattable.h"

#include "SystemCore/tests/TableLocalizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::FixedSelector;
using Nimbrel::Testing::ScopedLocalizationManager;
using Nimbrel::Testing::TableLocalizer;
using Strings = std::vector<std::string>;

namespace {

// Every test below derives its counts from these two numbers, for example 8 × 300 = 2400 messages
// counted.
constexpr int kThreads = 8;
constexpr int kRounds = 300;

} // namespace

TEST(LocalizationManagerThreads, TranslatesWhileSourcesComeAndGo)
{
    auto probe = std::make_shared<TableLocalizer::Probe>();
    // This is the only shared text, so reader round 7 expects "Seite 7".
    probe->set("de", "Page %0", "Seite %0");
    // The hook adds Main to the manager that getInstance makes on first use within this scope.
    ScopedLocalizationManager scope([probe](LocalizationManager& manager) {
        manager.addLocalizer(std::make_unique<TableLocalizer>(probe, "Main"), false);
    });
    LocalizationManager& manager = LocalizationManager::getInstance();
    // The selector fixes German for every thread, so the "de" table answers at quality 0.
    manager.addLocalizationSetupSelector(std::make_unique<FixedSelector>(LocalizationSetup(Strings{"de"})));

    std::atomic<int> wrong{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                std::string const expected = "Seite " + std::to_string(i);
                if (manager.localize("Page %0", Strings{std::to_string(i)}) != expected) ++wrong;
                // Thread-bound sources are seen only by their thread and go with it.
                if (i % 50 == t) {
                    auto own = std::make_shared<TableLocalizer::Probe>();
                    own->set("de", "Own", "own " + std::to_string(t));
                    // Removing by the returned id right after the check keeps at most one own
                    // source per thread.
                    unsigned int const id = manager.addLocalizerForThisThread(std::make_unique<TableLocalizer>(own, "Own"));
                    if (manager.localize("Own") != "own " + std::to_string(t)) ++wrong;
                    manager.removeLocalizer(id);
                }
            }
        });
    }
    std::thread writer([&] {
        while (!stop) {
            auto extra = std::make_shared<TableLocalizer::Probe>();
            extra->set("en", "Page %0", "Page %0"); // worse quality: never wins over German
            // The writer keeps adding Extra and removing it at once by its id, so the set of
            // registrations changes while the readers translate.
            manager.removeLocalizer(manager.addLocalizer(std::make_unique<TableLocalizer>(extra, "Extra"), true));
            std::this_thread::yield();
        }
    });
    for (auto& reader : readers) reader.join();
    // stop is set only after every reader has joined, so the churn lasts through all reads.
    stop = true;
    writer.join();
    EXPECT_EQ(wrong, 0);
    // No other thread's own source leaked into the shared cache.
    EXPECT_EQ(manager.localize("Own"), "NOT LOCALIZED: Own");
}

TEST(LocalizationManagerThreads, EndingThreadsLeaveNoRegistrations)
{
    ScopedLocalizationManager scope;
    LocalizationManager& manager = LocalizationManager::getInstance();
    std::vector<std::shared_ptr<TableLocalizer::Probe>> probes;
    for (int t = 0; t < kThreads; ++t) probes.push_back(std::make_shared<TableLocalizer::Probe>());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&manager, probe = probes[t]] {
            // Each thread registers a source and a selector for itself, uses them once and ends
            // without removing either.
            manager.addLocalizerForThisThread(std::make_unique<TableLocalizer>(probe));
            manager.addLocalizationSetupSelectorForThisThread(
                std::make_unique<FixedSelector>(LocalizationSetup(Strings{"xx"})));
            manager.localize("anything");
        });
    }
    for (auto& thread : threads) thread.join();
    // TableLocalizer's destructor sets mDestroyed, so this checks that every thread's source was
    // destroyed once its thread ended.
    for (auto const& probe : probes) EXPECT_TRUE(probe->mDestroyed);
    // The "xx" selector of the ended threads must no longer decide the languages.
    EXPECT_NE(manager.getSelectedLanguages(), Strings{"xx"});
}

TEST(StatusMessageCollectorThreads, HelpersFinishingOnManyThreadsAreAllCounted)
{
    auto collector = std::make_shared<StatusMessageBasicCollector>(StatusMessageBasicCollector::kSameMessage,
                                                                   StatusMessage::kVerbose);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t % 2 gives two types, "Type 0" and "Type 1", with the same key, and the test expects
        // exactly two messages after all adds.
        threads.emplace_back([collector, t] {
            for (int i = 0; i < kRounds; ++i) {
                collector->addLocalizableMessage(StatusMessage::kWarning, "Type " + std::to_string(t % 2), "Key %0",
                                                 "ctx")
                    ->add(i);
                // Reads happen now and then while other threads are adding, and the result is
                // discarded.
                if (i % 100 == 0) collector->getMessages();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    auto const messages = collector->getMessages();
    ASSERT_EQ(messages.size(), 2u);
    // Every add must be counted in one of the two messages, so the counts sum to 8 × 300 = 2400.
    EXPECT_EQ(messages[0].getCount() + messages[1].getCount(), static_cast<uint64_t>(kThreads * kRounds));
}

TEST(StatusMessageCollectorThreads, CollectorDestroyedWhileHelpersFinish)
{
    for (int round = 0; round < 20; ++round) {
        auto collector = std::make_unique<StatusMessageBasicCollector>(StatusMessageBasicCollector::kNeverUnite,
                                                                       StatusMessage::kVerbose);
        std::vector<std::shared_ptr<ComposedFormattable>> helpers;
        // 160 helpers are made, and thread t gets the slice from t*20 up to (t+1)*20.
        for (int i = 0; i < kThreads * 20; ++i)
            helpers.push_back(collector->addLocalizableMessage(StatusMessage::kError, "T", "k", "ctx"));
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            std::vector<std::shared_ptr<ComposedFormattable>> mine(helpers.begin() + t * 20,
                                                                   helpers.begin() + (t + 1) * 20);
            threads.emplace_back([mine = std::move(mine), &started]() mutable {
                ++started;
                for (auto& helper : mine) helper.reset();
            });
        }
        // After the clear each helper is held only by its thread's slice, so that thread's reset
        // is its last release.
        helpers.clear();
        while (started < kThreads / 2) std::this_thread::yield();
        // The messages present before destruction can never exceed the 160 helpers made.
        std::size_t const before = collector->getMessages().size();
        collector.reset(); // must wait for a helper that is adding right now, and detach the rest
        for (auto& thread : threads) thread.join();
        EXPECT_LE(before, static_cast<std::size_t>(kThreads * 20));
    }
}

TEST(ProgressThreads, TextsAreGuardedAcrossThreads)
{
    // Each thread works on its own progress, all sharing the one text mutex, while reading another's texts.
    std::vector<std::shared_ptr<Progress>> progresses;
    for (int t = 0; t < kThreads; ++t) progresses.push_back(std::make_shared<Progress>());
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto const& mine = progresses[t];
            auto const& other = progresses[(t + 1) % kThreads];
            // Each progress stays busy under the guard for the thread's whole loop.
            Progress::BusyGuard busy(mine);
            for (int i = 0; i < kRounds; ++i) {
                mine->setTitle(std::make_shared<StringFormattable>("title " + std::to_string(i)));
                mine->setActivity(std::make_shared<StringFormattable>("step " + std::to_string(i)));
                mine->setValue(i / static_cast<double>(kRounds));
                // The thread reads its own activity right after setting it and expects exactly
                // this round's text.
                if (mine->getAggregatedActivity() != "step " + std::to_string(i)) ++wrong;
                std::string const title = other->getTitle();
                // The neighbour's title may still be empty before its thread first sets it, and
                // otherwise must start with "title ".
                if (!title.empty() && title.rfind("title ", 0) != 0) ++wrong;
                other->getAggregatedActivity();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    // After the join each progress keeps the last title set, "title 299".
    for (auto const& progress : progresses) EXPECT_EQ(progress->getTitle(), "title " + std::to_string(kRounds - 1));
}
