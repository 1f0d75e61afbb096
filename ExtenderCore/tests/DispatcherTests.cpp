// Calls through the dispatcher: parameters in, one result object out.
#include "ExtenderCore/Dispatcher.h"

#include "ExtenderCore/DataType.h"
#include "ExtenderCore/Event.h"
#include "ExtenderCore/Function.h"
#include "ExtenderCore/Logging.h"
#include "ExtenderCore/tests/LogCapture.h"
#include "SystemCore/ComposedFormattable.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <functional>
#include <stdexcept>

using namespace Nimbrel;
using ExtenderCore::Dispatcher;
using ExtenderCore::Event;
using ExtenderCore::Function;
using ExtenderCore::Group;
using ExtenderCore::Testing::LogCapture;
using SystemCore::StatusMessage;
using SystemCore::TaskFace;
using nlohmann::json;

namespace {

using Body = std::function<json(Function const& self, json const& parameters, Dispatcher const& dispatcher,
                                TaskFace const& taskFace)>;

// A function whose behaviour is given as a lambda, so each entry of the test dispatcher is written
// inline with its signatures.
class LambdaFunction : public Function {
public:
    LambdaFunction(std::string const& name, std::vector<std::string> const& signatures, Body body)
        : Function(name, "test function"), mBody(std::move(body))
    {
        // Signatures are added in order; a refused one throws out of this constructor.
        for (auto const& signature : signatures) addSignature(signature, "");
    }
    json execute(json const& parameters, Dispatcher const& dispatcher, TaskFace const& taskFace) override
    {
        // Passes itself so the body can call checkParameters against its own signatures.
        return mBody(*this, parameters, dispatcher, taskFace);
    }

private:
    Body mBody;
};

std::unique_ptr<Function> function(std::string const& name, std::vector<std::string> const& signatures, Body body)
{
    return std::make_unique<LambdaFunction>(name, signatures, std::move(body));
}

// A function that ignores its parameters and answers `value` (or throws what `thrower` throws).
std::unique_ptr<Function> answering(std::string const& name, std::function<json()> value)
{
    // `value` is called on every execution, so a lambda that throws makes the function throw,
    // which is how the exception rows are built.
    return function(name, {}, [value](Function const&, json const&, Dispatcher const&, TaskFace const&) { return value(); });
}

void report(TaskFace const& taskFace, StatusMessage::Severity severity, std::string const& type)
{
    // `type` serves as both message type and text, with no arguments, so the result shows the
    // description "NOT LOCALIZED: <type>".
    taskFace.getStatusMessageCollector()->addLocalizableMessage(severity, type, type, ExtenderCore::kLocalizationContext);
}

// The dispatcher of the call table: one group "doc" and functions at the top level.
std::unique_ptr<Dispatcher> makeDispatcher()
{
    auto dispatcher = std::make_unique<Dispatcher>();
    auto doc = std::make_unique<Group>("doc");
    // Two signatures, one adding the optional filter; the getter's default "*" shows up when
    // filter is absent.
    doc->addFunction(function("open", {"string documentID", "string documentID, optional string filter"},
                              [](Function const& self, json const& p, Dispatcher const& d, TaskFace const& t) {
                                  self.checkParameters(p, d, t);
                                  return json{{"documentID", Function::getStringParameter(p, "documentID")},
                                              {"filter", Function::getStringParameter(p, "filter", "*")}};
                              }));
    // One required integer plus optional parameters of every built-in kind, so the type checks of
    // checkParameters can be seen per kind.
    doc->addFunction(function(
        "count",
        {"integer count, optional real ratio, optional boolean flag, optional array items, optional object options, "
         "optional number n"},
        [](Function const& self, json const& p, Dispatcher const& d, TaskFace const& t) {
            self.checkParameters(p, d, t);
            return json{{"count", Function::getIntegerParameter(p, "count")},
                        {"ratio", Function::getRealParameter(p, "ratio", 1.0)},
                        {"flag", Function::getBooleanParameter(p, "flag", false)}};
        }));
    // Added after its functions: their keys are already "doc.open" and "doc.count", and the
    // empty-named dispatcher keeps them so.
    dispatcher->addGroup(std::move(doc));

    auto checked = [](Function const& self, json const& p, Dispatcher const& d, TaskFace const& t) {
        self.checkParameters(p, d, t);
        return json::object();
    };
    dispatcher->addFunction(function("noParameters", {}, checked));
    dispatcher->addFunction(function("twoRequired", {"string a", "string b"}, checked));
    // "list" is no built-in type and is never installed here; the call table shows this parameter
    // refused even when given an array.
    dispatcher->addFunction(function("listed", {"list messages"}, checked));
    dispatcher->addFunction(function("custom", {"optional Document doc"}, checked));
    // Installed after the function that uses it; even so the call table shows an object value
    // refused as a wrong type for this parameter.
    dispatcher->addDataType(std::make_unique<ExtenderCore::DataType>("Document", "an open document"));
    dispatcher->addFunction(function("oneOf", {"optional string a, optional string b"},
                                     [](Function const& self, json const& p, Dispatcher const& d, TaskFace const& t) {
                                         self.checkParameters(p, d, t);
                                         // Requires at least one of the names to be present, and
                                         // reports them joined as "a, b" when none is.
                                         Function::checkParameter(p, std::vector<std::string>{"a", "b"}, t);
                                         return json{{"ok", true}};
                                     }));
    dispatcher->addFunction(function("needsValue", {"optional string value"},
                                     [](Function const&, json const& p, Dispatcher const&, TaskFace const& t) {
                                         // Checks one parameter without checkParameters: null
                                         // counts as missing, non-object parameters are refused,
                                         // and any present value, even an array, is returned.
                                         return json{{"value", Function::checkParameter(p, "value", t)}};
                                     }));
    dispatcher->addFunction(function("dates", {"string when, optional string day"},
                                     [](Function const& self, json const& p, Dispatcher const& d, TaskFace const& t) {
                                         self.checkParameters(p, d, t);
                                         json result = {{"time", boost::posix_time::to_iso_extended_string(
                                                                     Function::getISO8601TimeParameter(p, "when", t))}};
                                         // The date is parsed only when given, so a missing day is
                                         // no error.
                                         if (p.contains("day"))
                                             result["day"] = boost::gregorian::to_iso_extended_string(
                                                 Function::getISO8601DateParameter(p, "day", t));
                                         return result;
                                     }));

    dispatcher->addFunction(answering("returnsArray", [] { return json::array({1}); }));
    dispatcher->addFunction(answering("returnsString", [] { return json("done"); }));
    dispatcher->addFunction(answering("returnsNull", [] { return json(); }));
    // Its own "success": false is overwritten by the dispatcher, as the table shows.
    dispatcher->addFunction(answering("returnsFailure", [] { return json{{"success", false}, {"value", 1}}; }));
    dispatcher->addFunction(answering("illegalData", []() -> json { throw SystemCore::Exceptions::IllegalData(); }));
    dispatcher->addFunction(
        answering("foundationParameterError", []() -> json { throw SystemCore::Exceptions::ParameterError("x"); }));
    dispatcher->addFunction(answering("generic", []() -> json { throw ExtenderCore::Exceptions::Exception(); }));
    dispatcher->addFunction(answering("noAccess", []() -> json { throw ExtenderCore::Exceptions::NoAccess("who"); }));
    dispatcher->addFunction(answering("runtimeError", []() -> json { throw std::runtime_error("disk full"); }));
    // Throws a value that is no exception, reaching the dispatcher's catch-all.
    dispatcher->addFunction(answering("integer", []() -> json { throw 7; }));
    dispatcher->addFunction(answering("illegalUTF8Error", []() -> json { throw std::runtime_error("bad \xFF end"); }));
    dispatcher->addFunction(answering("illegalUTF8Result", [] {
        // Illegal bytes in a string, a member name and an array element reach each branch of the
        // UTF-8 repair.
        return json{{"text", "a\xFF\xFE" "b"}, {"k\xC0", 1}, {"list", {"ok", "\xED\xA0\x80"}}};
    }));
    dispatcher->addFunction(function("failsAfterReport", {},
                                     [](Function const&, json const&, Dispatcher const&, TaskFace const& t) -> json {
                                         // The report stays in the collector although the function
                                         // then throws, so the failure answer carries it.
                                         report(t, StatusMessage::kError, "Could not write");
                                         throw ExtenderCore::Exceptions::ExecutionFailure("disk");
                                     }));
    dispatcher->addFunction(function("reports", {},
                                     [](Function const&, json const&, Dispatcher const&, TaskFace const& t) {
                                         // Info, then the same warning twice; the severity form's
                                         // collector unites equal messages, so at most one "Low
                                         // space" comes back.
                                         report(t, StatusMessage::kInfo, "Note");
                                         report(t, StatusMessage::kWarning, "Low space");
                                         report(t, StatusMessage::kWarning, "Low space");
                                         // The function's own message array comes first; collected
                                         // entries are appended after it.
                                         return json{{"messages", {{{"own", 1}}}}};
                                     }));
    dispatcher->addFunction(function("reportsBesideText", {},
                                     [](Function const&, json const&, Dispatcher const&, TaskFace const& t) {
                                         report(t, StatusMessage::kWarning, "Low space");
                                         // A non-array "messages" becomes the first element of the
                                         // array the dispatcher builds.
                                         return json{{"messages", "own"}};
                                     }));
    return dispatcher;
}

// One row of the call table.
struct Call {
    std::string name;
    json parameters;
    // Converted to StatusMessage::Severity; most rows use 3, which keeps severe, error and warning
    // messages.
    int maxSeverity;
    std::string expected; // the result object as JSON text
};

std::string message(std::string const& description, std::string const& severity, std::string const& type)
{
    // nlohmann orders object keys, so this text has the same member order as the entries the
    // dispatcher writes.
    return json{{"description", description}, {"severity", severity}, {"type", type}}.dump();
}

// The hand-built text puts messages between error and success; the comparison reparses it, so only
// content counts.
std::string failed(std::string const& error, std::string const& messageText = "")
{
    return messageText.empty() ? json{{"error", error}, {"success", false}}.dump()
                               : R"({"error":)" + json(error).dump() + R"(,"messages":[)" + messageText +
                                     R"(],"success":false})";
}

std::string errorMessage(std::string const& type, std::string const& argument)
{
    // Messages from checkParameters carry the type plus one argument in their description, at
    // error severity.
    return message("NOT LOCALIZED: " + type + " " + argument, "error", type);
}

} // namespace

TEST(Dispatcher, EveryCallYieldsOneResultObject)
{
    auto const dispatcher = makeDispatcher();
    // Parameters that are no object fail with "<all>" as parameter name and their JSON text as the
    // message argument.
    std::string const notAnObject = "Parameters should be an object";
    // Unknown parameters are reported one at a time, the first in key order, so "alpha" is named
    // and "zeta" is not. A null or wrongly typed value is a wrong type and an absent required one
    // is missing. An unknown function's severe message vanishes at max 0. For 3000000000
    // checkParameters passes, but the integer getter refuses it without adding any message.
    std::vector<Call> const calls = {
        // Signatures and checkParameters
        {"doc.open", {{"documentID", "d1"}}, 3, R"({"documentID":"d1","filter":"*","success":true})"},
        {"doc.open", {{"documentID", "d1"}, {"filter", "f"}}, 3, R"({"documentID":"d1","filter":"f","success":true})"},
        {"doc.open", {{"filter", "f"}}, 3,
         failed("Parameter Error: documentID", errorMessage("Missing parameter", "documentID"))},
        {"doc.open", {{"zeta", 1}, {"alpha", 2}, {"documentID", "d"}}, 3,
         failed("Parameter Error: alpha", errorMessage("Unknown parameter", "alpha"))},
        {"doc.open", "d1", 3, failed("Parameter Error: <all>", errorMessage(notAnObject, "\"d1\""))},
        {"doc.open", nullptr, 3, failed("Parameter Error: <all>", errorMessage(notAnObject, "null"))},
        {"doc.open", {{"documentID", nullptr}}, 3,
         failed("Parameter Error: documentID", errorMessage("Parameter wrong type", "documentID"))},
        {"doc.open", {{"documentID", 5}}, 3,
         failed("Parameter Error: documentID", errorMessage("Parameter wrong type", "documentID"))},
        {"noParameters", json::object(), 3, R"({"success":true})"},
        {"noParameters", {{"x", 1}}, 3, failed("Parameter Error: x", errorMessage("Unknown parameter", "x"))},
        {"noParameters", json::array({1, "a"}), 3,
         failed("Parameter Error: <all>", errorMessage(notAnObject, R"([1,"a"])"))},
        {"twoRequired", {{"a", "x"}}, 3, failed("Parameter Error: b", errorMessage("Missing parameter", "b"))},
        {"twoRequired", {{"a", "x"}, {"b", "y"}}, 3, R"({"success":true})"},
        {"listed", json::object(), 3, failed("Parameter Error: messages", errorMessage("Missing parameter", "messages"))},
        {"listed", {{"messages", {1}}}, 3,
         failed("Parameter Error: messages", errorMessage("Parameter wrong type", "messages"))},
        {"custom", json::object(), 3, R"({"success":true})"},
        {"custom", {{"doc", json::object()}}, 3,
         failed("Parameter Error: doc", errorMessage("Parameter wrong type", "doc"))},
        // Types and getters
        {"doc.count", {{"count", 2.9}}, 3, R"({"count":2,"flag":false,"ratio":1.0,"success":true})"},
        {"doc.count", {{"count", -2.9}, {"ratio", 3}, {"flag", true}}, 3,
         R"({"count":-2,"flag":true,"ratio":3.0,"success":true})"},
        {"doc.count", {{"count", 1}, {"items", json::array()}, {"options", json::object()}, {"n", 0.5}}, 3,
         R"({"count":1,"flag":false,"ratio":1.0,"success":true})"},
        {"doc.count", {{"count", "3"}}, 3, failed("Parameter Error: count", errorMessage("Parameter wrong type", "count"))},
        {"doc.count", {{"count", 1}, {"items", json::object()}}, 3,
         failed("Parameter Error: items", errorMessage("Parameter wrong type", "items"))},
        {"doc.count", {{"count", 1}, {"flag", 1}}, 3,
         failed("Parameter Error: flag", errorMessage("Parameter wrong type", "flag"))},
        {"doc.count", {{"count", 3000000000ULL}}, 3, failed("Parameter Error: Wrong Type: count")},
        {"oneOf", {{"b", "y"}}, 3, R"({"ok":true,"success":true})"},
        {"oneOf", json::object(), 3,
         failed("Parameter Error: a, b",
                message("NOT LOCALIZED: At least one of the following parameters should be specified: a, b", "error",
                        "Missing parameter"))},
        {"needsValue", {{"value", nullptr}}, 3,
         failed("Parameter Error: value", errorMessage("Missing parameter", "value"))},
        {"needsValue", 7, 3, failed("Parameter Error: <all>", errorMessage(notAnObject, "7"))},
        {"needsValue", {{"value", {1}}}, 3, R"({"success":true,"value":[1]})"},
        {"dates", {{"when", "2019-05-17T10:20:30+02:00"}, {"day", "2019-05-17"}}, 3,
         R"({"day":"2019-05-17","success":true,"time":"2019-05-17T08:20:30"})"},
        {"dates", {{"when", "2019-05-17T10:20:30.5Z"}}, 3, R"({"success":true,"time":"2019-05-17T10:20:30"})"},
        {"dates", {{"when", "yesterday"}}, 3,
         failed("Parameter Error: when",
                message("NOT LOCALIZED: yesterday in Parameter when is not a valid ISO 8601 Time String", "error",
                        "Parameter is not a valid ISO 8601 Time String"))},
        {"dates", {{"when", "2019-05-17T10:20:30Z"}, {"day", "17.05.2019"}}, 3,
         failed("Parameter Error: day",
                message("NOT LOCALIZED: 17.05.2019 in Parameter day is not a valid ISO 8601 Date String", "error",
                        "Parameter is not a valid ISO 8601 Date String"))},
        // Names
        {"Doc.open", {{"documentID", "d1"}}, 3,
         failed("function not found: Doc.open",
                message("NOT LOCALIZED: function Doc.open not found", "severe", "function not found"))},
        {"Doc.open", {{"documentID", "d1"}}, 0, failed("function not found: Doc.open")},
        {"open", {{"documentID", "d1"}}, 1,
         failed("function not found: open", message("NOT LOCALIZED: function open not found", "severe",
                                                    "function not found"))},
        // What a function answers or throws
        {"returnsArray", json::object(), 3, failed("Execution Failure")},
        {"returnsString", json::object(), 3, failed("Execution Failure")},
        {"returnsNull", json::object(), 3, failed("Execution Failure")},
        {"returnsFailure", json::object(), 3, R"({"success":true,"value":1})"},
        {"illegalData", json::object(), 3, failed("Nimbrel-Exception: Illegal Data")},
        {"foundationParameterError", json::object(), 3, failed("Nimbrel-Exception: Parameter Error: x")},
        {"generic", json::object(), 3, failed("Nimbrel-Exception: Generic Server Exception")},
        {"noAccess", json::object(), 3, failed("NoAccess")},
        {"runtimeError", json::object(), 3, failed("std-Exception: disk full")},
        {"integer", json::object(), 3, failed("exception")},
        {"failsAfterReport", json::object(), 3,
         failed("Execution Failure: disk", message("NOT LOCALIZED: Could not write", "error", "Could not write"))},
        // Collected messages
        {"reports", json::object(), 3,
         R"({"messages":[{"own":1},)" + message("NOT LOCALIZED: Low space", "warning", "Low space") +
             R"(],"success":true})"},
        {"reports", json::object(), 5,
         R"({"messages":[{"own":1},)" + message("NOT LOCALIZED: Note", "info", "Note") + "," +
             message("NOT LOCALIZED: Low space", "warning", "Low space") + R"(],"success":true})"},
        {"reports", json::object(), 2, R"({"messages":[{"own":1}],"success":true})"},
        {"reportsBesideText", json::object(), 3,
         R"({"messages":["own",)" + message("NOT LOCALIZED: Low space", "warning", "Low space") +
             R"(],"success":true})"},
        // Text that is not UTF-8
        {"illegalUTF8Result", json::object(), 3, R"({"k\ufffd":1,"list":["ok","\ufffd"],"success":true,"text":"a\ufffdb"})"},
        {"illegalUTF8Error", json::object(), 3, failed("std-Exception: bad \xEF\xBF\xBD end")},
        {"doc.open\xFF", json::object(), 3,
         failed("function not found: doc.open\xEF\xBF\xBD",
                message("NOT LOCALIZED: function doc.open\xEF\xBF\xBD not found", "severe", "function not found"))},
        {"doc.open", "\xFF", 3,
         failed("Parameter Error: <all>", errorMessage(notAnObject, "\"\xEF\xBF\xBD\""))},
    };
    for (auto const& call : calls) {
        // The replace handler lets parameters with illegal bytes be printed in the trace without
        // throwing.
        SCOPED_TRACE(call.name + " " + call.parameters.dump(-1, ' ', false, json::error_handler_t::replace) +
                     " max " + std::to_string(call.maxSeverity));
        auto const result =
            dispatcher->executeFunction(call.name, call.parameters, StatusMessage::Severity(call.maxSeverity));
        std::string text;
        // Dumped with the default strict handler, so an illegal byte left in the result would
        // throw here.
        EXPECT_NO_THROW(text = result.dump());
        // Parsing and re-dumping the expected text normalizes key order and spacing before
        // comparing.
        EXPECT_EQ(text, json::parse(call.expected).dump());
    }
}

// Every call logs a TRACE line; a missing name and a non-object result add an ERROR, while a
// thrown exception adds no log line.
TEST(Dispatcher, LogsUnknownNamesAndResultsThatAreNoObject)
{
    auto const dispatcher = makeDispatcher();
    LogCapture log;
    dispatcher->executeFunction("returnsNull", json::object(), StatusMessage::kWarning);
    dispatcher->executeFunction("missing", json::object(), StatusMessage::kWarning);
    dispatcher->executeFunction("generic", json::object(), StatusMessage::kWarning);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"TRACE function returnsNull called",
                                                     "ERROR Function returnsNull did not return a valid result",
                                                     "TRACE function missing called", "ERROR function missing not found",
                                                     "TRACE function generic called"}));
}

TEST(Dispatcher, TaskFaceFormLeavesMessagesWithTheCaller)
{
    auto const dispatcher = makeDispatcher();
    auto collector = std::make_shared<SystemCore::StatusMessageBasicCollector>(
        SystemCore::StatusMessageBasicCollector::kNeverUnite, StatusMessage::kVerbose);
    TaskFace const taskFace(collector);
    // No "messages" are merged: the three reports stay in the caller's collector.
    EXPECT_EQ(dispatcher->executeFunction("reports", json::object(), taskFace),
              json::parse(R"({"messages":[{"own":1}],"success":true})"));
    EXPECT_EQ(dispatcher->executeFunction("nothing", json::object(), taskFace),
              json::parse(R"({"error":"function not found: nothing","success":false})"));
    auto const messages = collector->getMessages();
    // The three reports, kept apart by this collector, plus the severe "function not found" make
    // four.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[3].getStatusMessage().getSeverity(), StatusMessage::kSevere);
    EXPECT_EQ(messages[3].getStatusMessage().getType(), "function not found");
}

namespace {

// An event that runs `body` on its parameters.
class LambdaEvent : public Event {
public:
    using EventBody = std::function<void(Event const& self, json const& parameters, Dispatcher const& dispatcher,
                                         TaskFace const& taskFace)>;
    // The event counterpart of LambdaFunction, adding its signatures at construction.
    LambdaEvent(std::string const& name, std::vector<std::string> const& signatures, EventBody body)
        : Event(name, "test event"), mBody(std::move(body))
    {
        for (auto const& signature : signatures) addSignature(signature, "");
    }
    void execute(json const& parameters, Dispatcher const& dispatcher, TaskFace const& taskFace) override
    {
        mBody(*this, parameters, dispatcher, taskFace);
    }

private:
    EventBody mBody;
};

// A body answering the same value on every call.
Body answer(json value)
{
    return [value](Function const&, json const&, Dispatcher const&, TaskFace const&) { return value; };
}

} // namespace

TEST(Dispatcher, CheckSetupAsksEveryFunctionAndEvent)
{
    LogCapture log;
    Dispatcher dispatcher;
    dispatcher.addFunction(function("f1", {"optional Document doc"}, answer(json::object())));
    dispatcher.addFunction(function("f2", {"list messages"}, answer(json::object())));
    dispatcher.addEvent(std::make_unique<LambdaEvent>("moved", std::vector<std::string>{"Position to"},
                                                      [](Event const&, json const&, Dispatcher const&, TaskFace const&) {}));
    EXPECT_THROW_WITH_TEXT(dispatcher.checkSetup(), ExtenderCore::Exceptions::Exception, "incomplete configuration");
    // Every missing type is logged, functions first and then events, each in key order.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR data type Document not installed",
                                                     "ERROR data type list not installed",
                                                     "ERROR data type Position not installed"}));
    for (char const* type : {"Document", "list", "Position"})
        dispatcher.addDataType(std::make_unique<ExtenderCore::DataType>(type, ""));
    // Once all three types are installed, the same callables pass.
    EXPECT_NO_THROW(dispatcher.checkSetup());
}

TEST(Group, QualifiedNamesFollowTheNesting)
{
    auto layer = std::make_unique<Group>("layer");
    layer->addFunction(function("getAlertInfo", {}, answer({{"from", "layer"}})));
    layer->addEvent(std::make_unique<LambdaEvent>("changed", std::vector<std::string>{},
                                                  [](Event const&, json const&, Dispatcher const&, TaskFace const&) {}));
    // The group's own name is added when a function enters it, before the group joins any other.
    EXPECT_EQ(layer->getFunctions().begin()->first, "layer.getAlertInfo");
    auto trevalis = std::make_unique<Group>("trevalis");
    // Dropped because addGroup does not carry documentation over, as the dispatcher's empty
    // documentation below shows.
    trevalis->setDocumentation("dropped when added");
    trevalis->addGroup(std::move(layer));
    Dispatcher dispatcher;
    dispatcher.addGroup(std::move(trevalis));
    dispatcher.addFunction(function("top", {}, answer(json::object())));

    std::vector<std::string> functionNames;
    for (auto const& [name, function] : dispatcher.getFunctions()) functionNames.push_back(name);
    // The map orders keys, so "top" comes before "trevalis.layer.getAlertInfo".
    EXPECT_EQ(functionNames, (std::vector<std::string>{"top", "trevalis.layer.getAlertInfo"}));
    ASSERT_EQ(dispatcher.getEvents().size(), 1u);
    EXPECT_EQ(dispatcher.getEvents().begin()->first, "trevalis.layer.changed");
    EXPECT_NE(dispatcher.findFunction("trevalis.layer.getAlertInfo"), nullptr);
    // Only the full qualified key is found; partial or differently cased names give null.
    EXPECT_EQ(dispatcher.findFunction("layer.getAlertInfo"), nullptr);
    EXPECT_EQ(dispatcher.findFunction("Top"), nullptr);
    EXPECT_NE(dispatcher.findEvent("trevalis.layer.changed"), nullptr);
    EXPECT_EQ(dispatcher.findEvent("changed"), nullptr);
    EXPECT_EQ(dispatcher.getDocumentation(), "");
    EXPECT_EQ(dispatcher.executeFunction("trevalis.layer.getAlertInfo", json::object(), StatusMessage::kWarning),
              json::parse(R"({"from":"layer","success":true})"));
}

TEST(Group, LaterEntriesReplaceEarlierOnes)
{
    Dispatcher dispatcher;
    for (char const* origin : {"first", "second"}) {
        auto group = std::make_unique<Group>("g");
        group->addFunction(function("f", {}, answer({{"from", origin}})));
        // The second group's "g.f" replaces the first one under the same key.
        dispatcher.addGroup(std::move(group));
    }
    EXPECT_EQ(dispatcher.executeFunction("g.f", json::object(), StatusMessage::kWarning),
              json::parse(R"({"from":"second","success":true})"));
    // Adding "g.f" directly hits the same key, because the empty-named dispatcher adds no prefix.
    dispatcher.addFunction(function("g.f", {}, answer({{"from", "direct"}})));
    EXPECT_EQ(dispatcher.executeFunction("g.f", json::object(), StatusMessage::kWarning),
              json::parse(R"({"from":"direct","success":true})"));
    EXPECT_EQ(dispatcher.getFunctions().size(), 1u);
}

TEST(Group, AddedGroupIsDestroyedWhileItsFunctionsLiveOn)
{
    // A group of a derived kind must be destroyed as what it is.
    class CountingGroup : public Group {
    public:
        CountingGroup(int& destroyed) : Group("counting"), mDestroyed(destroyed) {}
        // Counts destruction so the test can see addGroup destroy the derived group.
        ~CountingGroup() override { ++mDestroyed; }

    private:
        int& mDestroyed;
    };
    int destroyed = 0;
    auto group = std::make_unique<CountingGroup>(destroyed);
    group->addFunction(function("f", {}, answer({{"alive", true}})));
    // Watches the function without keeping it alive.
    std::weak_ptr<Function> watch = group->getFunctions().begin()->second;
    {
        Dispatcher dispatcher;
        dispatcher.addGroup(std::move(group));
        // The group is already gone right after addGroup.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(dispatcher.executeFunction("counting.f", json::object(), StatusMessage::kWarning),
                  json::parse(R"({"alive":true,"success":true})"));
        // Still owned through the dispatcher's map.
        EXPECT_FALSE(watch.expired());
    }
    // The dispatcher held the last owner, so the function died with it.
    EXPECT_TRUE(watch.expired());
}

TEST(Group, RefusesNullObjects)
{
    Dispatcher dispatcher;
    EXPECT_THROW(dispatcher.addFunction(nullptr), SystemCore::Exceptions::InvalidObject);
    EXPECT_THROW(dispatcher.addEvent(nullptr), SystemCore::Exceptions::InvalidObject);
    EXPECT_THROW(dispatcher.addGroup(nullptr), SystemCore::Exceptions::InvalidObject);
    EXPECT_THROW(dispatcher.addDataType(nullptr), SystemCore::Exceptions::InvalidObject);
    // A refused add leaves the maps untouched.
    EXPECT_TRUE(dispatcher.getFunctions().empty());
}

TEST(Event, RunsSilentlyAndLeavesItsMessages)
{
    Dispatcher dispatcher;
    std::vector<std::string> seen;
    auto group = std::make_unique<Group>("panel");
    group->addEvent(std::make_unique<LambdaEvent>(
        "selected", std::vector<std::string>{"string id"},
        [&seen](Event const& self, json const& p, Dispatcher const& d, TaskFace const& t) {
            // On a wrong type checkParameters reports to the task face and throws; executeEvent
            // swallows the throw, so the id 1 call leaves a message but no entry in `seen`.
            self.checkParameters(p, d, t);
            seen.push_back(Event::getStringParameter(p, "id"));
        }));
    group->addEvent(std::make_unique<LambdaEvent>("throwsInteger", std::vector<std::string>{},
                                                  [](Event const&, json const&, Dispatcher const&, TaskFace const&) {
                                                      throw 1;
                                                  }));
    dispatcher.addGroup(std::move(group));
    dispatcher.addEvent(std::make_unique<LambdaEvent>(
        "direct", std::vector<std::string>{},
        [&seen](Event const&, json const&, Dispatcher const&, TaskFace const&) { seen.push_back("direct"); }));

    auto collector = std::make_shared<SystemCore::StatusMessageBasicCollector>(
        SystemCore::StatusMessageBasicCollector::kNeverUnite, StatusMessage::kVerbose);
    TaskFace const taskFace(collector);
    LogCapture log;
    EXPECT_NO_THROW(dispatcher.executeEvent("panel.selected", {{"id", "a"}}, taskFace));
    EXPECT_NO_THROW(dispatcher.executeEvent("panel.selected", {{"id", 1}}, taskFace));
    EXPECT_NO_THROW(dispatcher.executeEvent("panel.throwsInteger", json::object(), taskFace));
    // An unqualified name misses "panel.selected" and is ignored.
    EXPECT_NO_THROW(dispatcher.executeEvent("selected", {{"id", "b"}}, taskFace));
    EXPECT_NO_THROW(dispatcher.executeEvent("direct", json::object(), taskFace));

    EXPECT_EQ(seen, (std::vector<std::string>{"a", "direct"}));
    auto const messages = collector->getMessages();
    // Only the wrong-typed id left a message; the thrown int and the unknown name left none.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].getStatusMessage().getSeverity(), StatusMessage::kError);
    EXPECT_EQ(messages[0].getStatusMessage().getType(), "Parameter wrong type");
    EXPECT_EQ(messages[0].getStatusMessage().getDescription(), "NOT LOCALIZED: Parameter wrong type id");
    // An unknown event leaves no trace, not even a log line.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"TRACE event panel.selected called", "TRACE event panel.selected called",
                                                     "TRACE event panel.throwsInteger called", "TRACE event direct called"}));
}

// 500000 nested arrays around one illegal byte check that the repair walk reaches the innermost
// string without recursion.
TEST(Dispatcher, DeeplyNestedResultDoesNotExhaustTheStack)
{
    Dispatcher dispatcher;
    dispatcher.addFunction(function("deep", {}, [](Function const&, json const&, Dispatcher const&, TaskFace const&) {
        json result = {{"nested", json::array()}};
        json* innermost = &result["nested"];
        for (int depth = 0; depth < 500000; ++depth) {
            innermost->push_back(json::array());
            innermost = &innermost->back();
        }
        innermost->push_back("\xFF");
        return result;
    }));
    auto const result = dispatcher.executeFunction("deep", json::object(), StatusMessage::kWarning);
    // The result holds "nested" plus the added "success".
    EXPECT_EQ(result.size(), 2u);
    EXPECT_EQ(result["success"], true);
    json const* innermost = &result["nested"];
    while (innermost->is_array() && innermost->size() == 1 && innermost->front().is_array()) innermost = &innermost->front();
    EXPECT_EQ(*innermost, json::array({"\xEF\xBF\xBD"}));
}
