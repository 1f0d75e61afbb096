/*
 * Exercises status messages and the collectors that gather them. A message holds a severity, a
 * type and a formattable description. It reaches a collector through addMessage, either directly
 * or through a helper from addLocalizableMessage; the helper composes a localized description and
 * adds the message when its last owner releases it. The tests cover severity equality and JSON
 * names, a helper's lifetime against its collector, the basic collector's threshold and uniting of
 * repeats, copying entries between collectors, the flushing collector, and the mapping of
 * severities to log4cxx levels.
 */
#include "SystemCore/Logging.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/StatusMessageFlushingCollector.h"
#include "SystemCore/StatusMessageLog4cxxCollector.h"
#include "SystemCore/StringFormattable.h"

#include "SystemCore/tests/Support/TestSupport.h"
#include "SystemCore/tests/TableLocalizer.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/spi/loggingevent.h>

#include <gtest/gtest.h>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::ScopedLocalizationManager;

namespace {

constexpr char kContext[] = "com.nimbrel.systemcore";

// Takes a plain int so tests can also build severities outside the named range, such as 6 and -1.
StatusMessagePtr message(int severity, std::string const& type, std::string const& description)
{
    return std::make_shared<StatusMessage>(static_cast<StatusMessage::Severity>(severity), type,
                                           std::make_shared<StringFormattable>(description));
}

// Records what reaches addMessage, in a list that outlives the collector.
class RecordingCollector : public StatusMessageCollector {
public:
    explicit RecordingCollector(std::shared_ptr<std::vector<StatusMessagePtr>> seen) : mSeen(std::move(seen)) {}
    // detachHelpers runs here, so a helper released after this collector is gone adds nothing; the
    // kept-helper test relies on this.
    ~RecordingCollector() override { detachHelpers(); }
    void addMessage(StatusMessagePtr message) override { mSeen->push_back(std::move(message)); }

private:
    // The list is shared with the test, so recorded messages can still be checked after the
    // collector is destroyed.
    std::shared_ptr<std::vector<StatusMessagePtr>> mSeen;
};

// Differs from StatusMessage only in its dynamic type. That is enough to make == fail while
// isSameMessage still holds.
class DerivedMessage : public StatusMessage {
public:
    using StatusMessage::StatusMessage;
};

} // namespace

TEST(StatusMessage, ComparesSeverityAndTypeButNotDescription)
{
    // Equality ignores the description text: "one" and "two" compare equal when severity and type
    // match.
    auto a = message(2, "T", "one");
    EXPECT_TRUE(*a == *message(2, "T", "two"));
    EXPECT_FALSE(*a == *message(3, "T", "one"));
    EXPECT_FALSE(*a == *message(2, "U", "one"));
    DerivedMessage derived(StatusMessage::kError, "T", nullptr);
    EXPECT_TRUE(a->isSameMessage(derived));
    EXPECT_FALSE(*a == derived);
    EXPECT_TRUE(*a != derived);

    // The clone shares the description object, as the pointer comparison on the next lines shows.
    std::unique_ptr<StatusMessage> copy(a->clone());
    EXPECT_TRUE(*copy == *a);
    EXPECT_EQ(copy->getFormattableDescription(), a->getFormattableDescription());
    EXPECT_EQ(copy->getDescription(), "one");
    EXPECT_EQ(copy->getType(), "T");
    EXPECT_EQ(copy->getSeverity(), StatusMessage::kError);

    // A null description is replaced by an empty formattable, so getDescription and format both
    // give "".
    StatusMessage empty(StatusMessage::kInfo, "E", nullptr);
    EXPECT_EQ(empty.getDescription(), "");
    ASSERT_NE(empty.getFormattableDescription(), nullptr);
    EXPECT_EQ(empty.getFormattableDescription()->format(), "");
}

TEST(StatusMessage, SeverityJSONNames)
{
    // Lower numbers are more severe, from 0 as "fatal" to 5 as "verbose", and the names map both
    // ways.
    std::vector<std::pair<int, std::string>> const names = {{0, "fatal"}, {1, "severe"},  {2, "error"},
                                                            {3, "warning"}, {4, "info"}, {5, "verbose"}};
    // Names are matched exactly, which is why the unknown list includes wrong case and surrounding
    // blanks.
    for (auto const& [value, name] : names) {
        EXPECT_EQ(nlohmann::json(static_cast<StatusMessage::Severity>(value)), nlohmann::json(name));
        EXPECT_EQ(nlohmann::json(name).get<StatusMessage::Severity>(), value);
    }
    // Values outside 0 to 5 are written as "fatal" rather than failing.
    EXPECT_EQ(nlohmann::json(static_cast<StatusMessage::Severity>(6)), nlohmann::json("fatal"));
    EXPECT_EQ(nlohmann::json(static_cast<StatusMessage::Severity>(-1)), nlohmann::json("fatal"));
    // Anything else reads as fatal.
    for (nlohmann::json const& unknown : {nlohmann::json("debug"), nlohmann::json("Warning"), nlohmann::json(3),
                                          nlohmann::json(nullptr), nlohmann::json("warn\xFF"),
                                          nlohmann::json::object(), nlohmann::json(" info "), nlohmann::json("error ")})
        EXPECT_EQ(unknown.get<StatusMessage::Severity>(), StatusMessage::kFatal)
            << unknown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(StatusMessageCollector, LocalizableMessageIsAddedWhenHelperGoes)
{
    ScopedLocalizationManager scope(Nimbrel::Testing::echoLocalizerHook());
    auto collector = std::make_shared<StatusMessageBasicCollector>(StatusMessageBasicCollector::kNeverUnite,
                                                                   StatusMessage::kVerbose);
    // The returned helper is a temporary, so it is destroyed at the end of this statement, after
    // add. That is when the message reaches the collector, with "%0" filled by the path.
    collector->addLocalizableMessage(StatusMessage::kInfo, "Processing file", "Processing file %0", kContext)
        ->add(std::string("/tmp/a.pdf"));
    auto const messages = collector->getMessages();
    ASSERT_EQ(messages.size(), 1u);
    StatusMessage const& added = messages[0].getStatusMessage();
    EXPECT_EQ(added.getSeverity(), StatusMessage::kInfo);
    EXPECT_EQ(added.getType(), "Processing file");
    EXPECT_EQ(added.getDescription(), "Processing file /tmp/a.pdf");
    EXPECT_EQ(messages[0].getCount(), 1u);
    // The description is a plain composed text, not the helper.
    auto const* description = dynamic_cast<ComposedFormattable const*>(added.getFormattableDescription().get());
    ASSERT_NE(description, nullptr);
    // The exact typeid match shows the collector stores a plain ComposedFormattable, not the
    // helper or a subclass.
    EXPECT_EQ(typeid(*description), typeid(ComposedFormattable));
}

TEST(StatusMessageCollector, KeptHelperDelaysItsMessageAndOutlivesCollector)
{
    auto seen = std::make_shared<std::vector<StatusMessagePtr>>();
    auto collector = std::make_unique<RecordingCollector>(seen);
    // Holding the helpers holds back their messages: nothing is added until each one is released.
    auto first = collector->addLocalizableMessage(StatusMessage::kError, "First", "first", kContext);
    auto second = collector->addLocalizableMessage(StatusMessage::kWarning, "Second", "second", kContext);
    auto third = collector->addLocalizableMessage(StatusMessage::kWarning, "Third", "third", kContext);
    EXPECT_TRUE(seen->empty());
    second.reset();
    first.reset();
    // Messages arrive in release order, so Second comes before First although it was created
    // later.
    ASSERT_EQ(seen->size(), 2u);
    EXPECT_EQ((*seen)[0]->getType(), "Second");
    EXPECT_EQ((*seen)[1]->getType(), "First");
    // Destroyed before the third finishes: the third adds nothing and does not fail.
    collector.reset();
    // Adding an argument after the collector is gone still works; only the final hand-over is
    // skipped.
    third->add(1);
    third.reset();
    EXPECT_EQ(seen->size(), 2u);
}

TEST(StatusMessageCollector, DetachedHelperAddsNothing)
{
    auto seen = std::make_shared<std::vector<StatusMessagePtr>>();
    RecordingCollector collector(seen);
    auto helper = collector.addLocalizableMessage(StatusMessage::kError, "T", "k", kContext);
    // The cast reaches resetStatusMessageCollector on the helper's base class, which cuts its link
    // so that releasing it adds nothing.
    static_cast<StatusMessageCollector::AddFormattableHelper&>(*helper).resetStatusMessageCollector();
    helper.reset();
    EXPECT_TRUE(seen->empty());
}

TEST(StatusMessageCollector, HelperFormatsAndClonesAsItsComposedText)
{
    ScopedLocalizationManager scope(Nimbrel::Testing::echoLocalizerHook());
    StatusMessageFlushingCollector collector;
    auto helper = collector.addLocalizableMessage(StatusMessage::kError, "T", "Value %0", kContext);
    helper->add(42);
    EXPECT_EQ(helper->format(), "Value 42");
    // Cloning gives a plain ComposedFormattable equal to one built directly from the same key,
    // context and argument.
    std::unique_ptr<Formattable> copy(helper->clone());
    EXPECT_EQ(typeid(*copy), typeid(ComposedFormattable));
    EXPECT_EQ(copy->format(), "Value 42");
    EXPECT_TRUE(*copy == ComposedFormattable("Value %0", kContext).add(42));
    // A helper does not compare equal even to itself, so only its clone can be compared.
    EXPECT_FALSE(helper->isEqual(*helper));
}

TEST(StatusMessageBasicCollector, KeepsSeveritiesUpToThreshold)
{
    // With threshold kWarning (3), severities 0 to 3 and -1 are kept while 4, 5 and 6 are dropped.
    // Kept entries stay in the order they were added.
    StatusMessageBasicCollector collector(StatusMessageBasicCollector::kNeverUnite, StatusMessage::kWarning);
    for (int severity : {5, 0, 4, 1, 2, 3, 6, -1}) collector.addMessage(message(severity, "T", "d"));
    std::vector<int> kept;
    for (auto const& entry : collector.getMessages()) kept.push_back(entry.getStatusMessage().getSeverity());
    EXPECT_EQ(kept, (std::vector<int>{0, 1, 2, 3, -1}));
    collector.clear();
    EXPECT_TRUE(collector.getMessages().empty());
}

TEST(StatusMessageBasicCollector, UnitesRepeatsByMode)
{
    struct Row {
        int mode;
        std::vector<std::pair<std::string, uint64_t>> entries; // first description and count
    };
    // Messages added: (T, a), (T, b), (T, a), (U, a).
    std::vector<Row> const rows = {
        {0, {{"a", 3}, {"a", 1}}},
        {1, {{"a", 2}, {"b", 1}, {"a", 1}}},
        {2, {{"a", 1}, {"b", 1}, {"a", 1}, {"a", 1}}},
        {7, {{"a", 1}, {"b", 1}, {"a", 1}, {"a", 1}}},
    };
    // Mode 0 unites messages of equal severity and type and keeps the first description, so the
    // three T messages become one entry of count 3. Mode 1 also needs equal descriptions. Mode 2
    // and the out-of-range 7 keep every message apart.
    for (Row const& row : rows) {
        StatusMessageBasicCollector collector(static_cast<StatusMessageBasicCollector::UniteMode>(row.mode),
                                              StatusMessage::kVerbose);
        for (auto const& [type, description] :
             std::vector<std::pair<std::string, std::string>>{{"T", "a"}, {"T", "b"}, {"T", "a"}, {"U", "a"}})
            collector.addMessage(message(3, type, description));
        std::vector<std::pair<std::string, uint64_t>> entries;
        for (auto const& entry : collector.getMessages())
            entries.emplace_back(entry.getStatusMessage().getDescription(), entry.getCount());
        EXPECT_EQ(entries, row.entries) << "mode " << row.mode;
    }
}

TEST(StatusMessageCollector, AddMessagesRepeatsEachEntryByItsCount)
{
    // The three equal messages become one entry of count 3 before they are copied.
    StatusMessageBasicCollector source(StatusMessageBasicCollector::kSameMessage, StatusMessage::kVerbose);
    for (int i = 0; i < 3; ++i) source.addMessage(message(2, "T", "d"));
    source.addMessage(message(4, "U", "e"));
    auto seen = std::make_shared<std::vector<StatusMessagePtr>>();
    RecordingCollector target(seen);
    target.addMessages(source);
    ASSERT_EQ(seen->size(), 4u);
    // addMessages hands over the same message object once per count, so entries 0 and 2 are the
    // same pointer.
    EXPECT_EQ((*seen)[0], (*seen)[2]);
    EXPECT_EQ((*seen)[3]->getType(), "U");
}

TEST(StatusMessageFlushingCollector, DropsEverything)
{
    StatusMessageFlushingCollector collector;
    collector.addMessage(message(0, "T", "d"));
    // Even a helper's message, added when the temporary is released, is dropped.
    collector.addLocalizableMessage(StatusMessage::kFatal, "T", "k", kContext)->add(1);
    EXPECT_TRUE(collector.getMessages().empty());
}

namespace {

// Records each event's level as an int together with its message text, so the test can compare
// plain pairs.
class CapturingAppender : public log4cxx::AppenderSkeleton {
public:
    std::vector<std::pair<int, std::string>> mEvents;
    void append(log4cxx::spi::LoggingEventPtr const& event, log4cxx::helpers::Pool&) override
    {
        mEvents.emplace_back(event->getLevel()->toInt(), event->getMessage());
    }
    void close() override {}
    // Returning false lets the appender run without any layout being set.
    bool requiresLayout() const override { return false; }
};

} // namespace

TEST(StatusMessageLog4cxxCollector, LogsAtTheSeverityLevel)
{
    auto logger = getLogger();
    auto appender = std::make_shared<CapturingAppender>();
    logger->addAppender(appender);
    // getAll lets DEBUG events through, whatever level the logger had before.
    logger->setLevel(log4cxx::Level::getAll());
    StatusMessageLog4cxxCollector collector;
    for (int severity : {0, 1, 2, 3, 4, 5, 6, -1})
        collector.addMessage(message(severity, "T", "message " + std::to_string(severity)));
    // The appender is removed and the level reset to inherited before checking, so later logging
    // in the process does not land here or stay at full detail.
    logger->removeAppender(appender);
    logger->setLevel(nullptr);
    // Severities 0, 1 and 2 all log at ERROR, 3 at WARN, 4 at INFO and 5 at DEBUG. Values 6 and -1
    // produce no event.
    std::vector<std::pair<int, std::string>> const expected = {
        {log4cxx::Level::ERROR_INT, "message 0"}, {log4cxx::Level::ERROR_INT, "message 1"},
        {log4cxx::Level::ERROR_INT, "message 2"}, {log4cxx::Level::WARN_INT, "message 3"},
        {log4cxx::Level::INFO_INT, "message 4"},  {log4cxx::Level::DEBUG_INT, "message 5"},
    };
    EXPECT_EQ(appender->mEvents, expected);
    // This collector only logs and keeps no entries.
    EXPECT_TRUE(collector.getMessages().empty());
}
