// Signatures, the parameter table and the typed getters that panel functions and events share.
#include "ExtenderCore/Callable.h"

#include "ExtenderCore/DataType.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Event.h"
#include "ExtenderCore/Function.h"
#include "ExtenderCore/Logging.h"
#include "ExtenderCore/tests/LogCapture.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <cmath>
#include <functional>
#include <limits>

using namespace Nimbrel;
using ExtenderCore::Callable;
using ExtenderCore::Dispatcher;
using ExtenderCore::Event;
using ExtenderCore::Function;
using ExtenderCore::Testing::LogCapture;
using nlohmann::json;

namespace {

// The smallest concrete function, answering an empty object, so signature parsing and parameter
// getters can be tested without a dispatcher call.
class PlainFunction : public Function {
public:
    using Function::Function;
    json execute(json const&, Dispatcher const&, SystemCore::TaskFace const&) override { return json::object(); }
};

// The event counterpart of PlainFunction, used to show that events follow the same signature
// rules.
class PlainEvent : public Event {
public:
    using Event::Event;
    void execute(json const&, Dispatcher const&, SystemCore::TaskFace const&) override {}
};

// "optional type name" per parameter, joined by "; ".
std::string describe(std::vector<Callable::Parameter> const& parameters)
{
    std::string text;
    for (auto const& parameter : parameters) {
        if (!text.empty()) text += "; ";
        text += (parameter.optional ? "optional " : "") + parameter.type + " " + parameter.name;
        // Checked for every parameter described, so any parameter that picked up documentation
        // lines fails the test.
        EXPECT_TRUE(parameter.documentationLines.empty());
    }
    return text;
}

// Also checks that each table key equals the parameter's own name; since std::map orders keys, the
// text lists parameters alphabetically, e.g. "string documentID; optional string filter".
std::string describe(std::map<std::string, Callable::Parameter> const& table)
{
    std::vector<Callable::Parameter> parameters;
    for (auto const& [name, parameter] : table) {
        EXPECT_EQ(name, parameter.name);
        parameters.push_back(parameter);
    }
    return describe(parameters);
}

// One row of the signature table below.
struct SignatureCase {
    std::vector<std::string> signatures; // added in order; only the last one may fail
    std::string error;                   // the ERROR log line of the failing last signature, or empty
    std::vector<std::string> normalized; // the recorded signatures afterwards
    std::string table;                   // the parameter table afterwards, as describe() writes it
};

} // namespace

// The rows show how a signature is read: whitespace is collapsed and parameters are rejoined with
// ", ". The first word is the type and the last the name, with words between dropped, so "string
// first second third" keeps "string third". Only lowercase "optional" marks an optional parameter,
// so "Optional string name" gives type "Optional". An empty signature is a valid one without
// parameters.
TEST(Function, ParsesMergesAndRefusesSignatures)
{
    // A signature equal to a recorded one after normalizing is refused, as is one naming a
    // parameter twice, one with an empty segment, or one whose parameter differs in type or
    // optional flag from an earlier signature. A refused signature is not recorded, but parameters
    // read before the failure stay in the table, so "string a, integer a" leaves "string a".
    std::vector<SignatureCase> const cases = {
        {{"string documentID,optional   string filter"},
         "",
         {"string documentID, optional string filter"},
         "string documentID; optional string filter"},
        {{"  string  a ,\toptional  integer  b\n"}, "", {"string a, optional integer b"}, "string a; optional integer b"},
        {{"  string  a ,\toptional  integer  b\n", "string a, optional integer b"},
         "duplicate signature: string a, optional integer b",
         {"string a, optional integer b"},
         "string a; optional integer b"},
        {{""}, "", {""}, ""},
        {{"", ""}, "duplicate signature: ", {""}, ""},
        {{"string a", "string b"}, "", {"string a", "string b"}, "string a; string b"},
        {{"string a", "string a, optional real r"}, "", {"string a", "string a, optional real r"},
         "string a; optional real r"},
        {{"string a, integer a"}, "invalid signature, duplicate parameter: string a, integer a", {}, "string a"},
        {{"string a", "optional string a"},
         "invalid signature, parameter a type mismatch: optional string a != string",
         {"string a"},
         "string a"},
        {{"string a", "integer a"}, "invalid signature, parameter a type mismatch: integer a != string", {"string a"},
         "string a"},
        {{"optional"}, "invalid signature, no parameter name: optional", {}, ""},
        {{" "}, "invalid signature, no parameter name:  ", {}, ""},
        {{"string"}, "invalid signature, no parameter name: string", {}, ""},
        {{"optional string"}, "invalid signature, no parameter name: optional string", {}, ""},
        {{"string a,"}, "invalid signature, no parameter name: string a,", {}, "string a"},
        {{",string a"}, "invalid signature, no parameter name: ,string a", {}, ""},
        {{"string a,,string b"}, "invalid signature, no parameter name: string a,,string b", {}, "string a"},
        {{"string first second third"}, "", {"string third"}, "string third"},
        {{"Optional string name"}, "", {"Optional name"}, "Optional name"},
        {{"string OPTIONAL"}, "", {"string OPTIONAL"}, "string OPTIONAL"},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(::testing::PrintToString(testCase.signatures));
        LogCapture log;
        PlainFunction function("f", "");
        // All but the last signature are expected to be accepted.
        for (std::size_t i = 0; i + 1 < testCase.signatures.size(); ++i) function.addSignature(testCase.signatures[i], "");
        if (testCase.error.empty()) {
            function.addSignature(testCase.signatures.back(), "");
            // An accepted signature logs nothing at all.
            EXPECT_TRUE(log.lines().empty());
        } else {
            // The thrown exception only has the default text; the reason is found only in the
            // ERROR log line.
            EXPECT_THROW_WITH_TEXT(function.addSignature(testCase.signatures.back(), ""),
                                   ExtenderCore::Exceptions::Exception, "Generic Server Exception");
            EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR " + testCase.error});
        }
        std::vector<std::string> normalized;
        for (auto const& signature : function.getSignatures()) normalized.push_back(signature.normalizedText);
        // An ASSERT, because the loop below indexes `normalized` by the signature count.
        ASSERT_EQ(normalized, testCase.normalized);
        ASSERT_EQ(function.getNrOfSignatures(), testCase.normalized.size());
        EXPECT_EQ(describe(function.getParameters()), testCase.table);
        // Each signature reads back as its own parameters in written order.
        for (std::size_t i = 0; i < function.getNrOfSignatures(); ++i) {
            auto text = describe(function.getSignatureParameters(i));
            // Turns describe's "; " into ", " so each signature's own parameters, in written
            // order, must read exactly like its normalized text.
            for (auto pos = text.find("; "); pos != std::string::npos; pos = text.find("; ")) text.replace(pos, 2, ", ");
            EXPECT_EQ(text, testCase.normalized[i]);
        }
        // Asking for the signature one past the end gives an empty list rather than throwing.
        EXPECT_TRUE(function.getSignatureParameters(function.getNrOfSignatures()).empty());
    }
}

TEST(Function, EventsShareTheSignatureRules)
{
    LogCapture log;
    PlainEvent event("changed", "");
    // The double space before "boolean" is normalized away, as the recorded text below shows.
    event.addSignature("string id, optional  boolean quiet", "");
    // "integer id" clashes with the recorded "string id", so the event keeps only its first
    // signature.
    EXPECT_THROW_WITH_TEXT(event.addSignature("integer id", ""), ExtenderCore::Exceptions::Exception,
                           "Generic Server Exception");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR invalid signature, parameter id type mismatch: integer id != string"});
    ASSERT_EQ(event.getNrOfSignatures(), 1u);
    EXPECT_EQ(event.getSignatures()[0].normalizedText, "string id, optional boolean quiet");
}

TEST(Function, DocumentationIsSplitAtEveryNewline)
{
    // Split at every newline with nothing dropped: leading and trailing newlines give empty first
    // and last lines, and empty text gives one empty line, not zero.
    PlainFunction function("f", "\nfirst\n\nlast\n");
    EXPECT_EQ(function.getName(), "f");
    EXPECT_EQ(function.getDocumentationLines(), (std::vector<std::string>{"", "first", "", "last", ""}));
    function.addSignature("string a", "");
    function.addSignature("string a, string b", "one\ntwo");
    EXPECT_EQ(function.getSignatures()[0].documentationLines, std::vector<std::string>{""});
    EXPECT_EQ(function.getSignatures()[1].documentationLines, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(PlainFunction("g", "").getDocumentationLines(), std::vector<std::string>{""});
}

namespace {

using Getter = std::function<json(json const&)>;

struct GetterCase {
    char const* label;
    json parameters;
    Getter getter;
    json expected;     // the value read, when `error` is empty
    std::string error; // the text of the ParameterError expected instead
};

json const kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The rows fix the getter rules: an absent or null member, or parameters that are no object, count
// as missing and raise "Parameter Error: v", while a present value of the wrong kind raises
// "Parameter Error: Wrong Type: v". A default replaces only a missing value, never a wrong one,
// and the JSON getter's default covers an absent member but not null.
TEST(Function, GettersReadTypedValuesOrRefuse)
{
    auto string = [](json const& p) { return json(Function::getStringParameter(p, "v")); };
    auto stringOr = [](json const& p) { return json(Function::getStringParameter(p, "v", "dflt")); };
    auto anyJSON = [](json const& p) { return Function::getJSONParameter(p, "v"); };
    auto anyJSONOr = [](json const& p) { return Function::getJSONParameter(p, "v", json{{"d", 1}}); };
    auto integer = [](json const& p) { return json(Function::getIntegerParameter(p, "v")); };
    auto integerOr = [](json const& p) { return json(Function::getIntegerParameter(p, "v", -7)); };
    auto real = [](json const& p) { return json(Function::getRealParameter(p, "v")); };
    auto realOr = [](json const& p) { return json(Function::getRealParameter(p, "v", 0.25)); };
    auto boolean = [](json const& p) { return json(Function::getBooleanParameter(p, "v")); };
    auto booleanOr = [](json const& p) { return json(Function::getBooleanParameter(p, "v", true)); };

    std::string const missing = "Parameter Error: v";
    std::string const wrongType = "Parameter Error: Wrong Type: v";
    // For integers a real is cut toward zero and must then fit a 32-bit signed int, so
    // 2147483647.9 reads 2147483647 while 2147483648.0, 3000000000 and NaN are wrong types. The
    // real getter takes integers and unsigned values as doubles; booleans and strings accept only
    // their own kinds.
    std::vector<GetterCase> const cases = {
        {"string", {{"v", "text"}}, string, "text", ""},
        {"string missing", json::object(), string, nullptr, missing},
        {"string null", {{"v", nullptr}}, string, nullptr, missing},
        {"string from a number", {{"v", 1}}, string, nullptr, wrongType},
        {"string from an array", json::array({"v"}), string, nullptr, missing},
        {"string default, missing", json::object(), stringOr, "dflt", ""},
        {"string default, null", {{"v", nullptr}}, stringOr, "dflt", ""},
        {"string default, not an object", "v", stringOr, "dflt", ""},
        {"string default, number", {{"v", 1}}, stringOr, nullptr, wrongType},
        {"json", {{"v", {1, 2}}}, anyJSON, {1, 2}, ""},
        {"json missing", json::object(), anyJSON, nullptr, missing},
        {"json null", {{"v", nullptr}}, anyJSON, nullptr, missing},
        {"json default, missing", json::object(), anyJSONOr, {{"d", 1}}, ""},
        {"json default, null", {{"v", nullptr}}, anyJSONOr, nullptr, missing},
        {"json default, present", {{"v", false}}, anyJSONOr, false, ""},
        {"integer", {{"v", 42}}, integer, 42, ""},
        {"integer cut toward zero", {{"v", 2.9}}, integer, 2, ""},
        {"integer cut toward zero, negative", {{"v", -2.9}}, integer, -2, ""},
        {"integer largest", {{"v", 2147483647}}, integer, 2147483647, ""},
        {"integer largest, with a fraction", {{"v", 2147483647.9}}, integer, 2147483647, ""},
        {"integer smallest", {{"v", -2147483648LL}}, integer, -2147483648LL, ""},
        {"integer smallest, with a fraction", {{"v", -2147483648.9}}, integer, -2147483648LL, ""},
        {"integer too large", {{"v", 2147483648LL}}, integer, nullptr, wrongType},
        {"integer too large, unsigned", {{"v", 3000000000ULL}}, integer, nullptr, wrongType},
        {"integer too small", {{"v", -2147483649LL}}, integer, nullptr, wrongType},
        {"integer too large, real", {{"v", 2147483648.0}}, integer, nullptr, wrongType},
        {"integer too small, real", {{"v", -2147483649.0}}, integer, nullptr, wrongType},
        {"integer huge", {{"v", 1e300}}, integer, nullptr, wrongType},
        {"integer NaN", {{"v", kNaN}}, integer, nullptr, wrongType},
        {"integer from a string", {{"v", "1"}}, integer, nullptr, wrongType},
        {"integer from a boolean", {{"v", true}}, integer, nullptr, wrongType},
        {"integer missing", json::object(), integer, nullptr, missing},
        {"integer default, missing", json::object(), integerOr, -7, ""},
        {"integer default, null", {{"v", nullptr}}, integerOr, -7, ""},
        {"integer default, out of range", {{"v", 1e10}}, integerOr, nullptr, wrongType},
        {"real from an integer", {{"v", 2}}, real, 2.0, ""},
        {"real from an unsigned", {{"v", 3000000000ULL}}, real, 3000000000.0, ""},
        {"real", {{"v", -0.5}}, real, -0.5, ""},
        {"real from a string", {{"v", "0.5"}}, real, nullptr, wrongType},
        {"real null", {{"v", nullptr}}, real, nullptr, missing},
        {"real default, missing", json::object(), realOr, 0.25, ""},
        {"real default, boolean", {{"v", false}}, realOr, nullptr, wrongType},
        {"boolean", {{"v", false}}, boolean, false, ""},
        {"boolean from a number", {{"v", 1}}, boolean, nullptr, wrongType},
        {"boolean missing", json::object(), boolean, nullptr, missing},
        {"boolean default, null", {{"v", nullptr}}, booleanOr, true, ""},
        {"boolean default, string", {{"v", "true"}}, booleanOr, nullptr, wrongType},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        if (testCase.error.empty()) {
            EXPECT_EQ(testCase.getter(testCase.parameters), testCase.expected);
        } else {
            EXPECT_THROW_WITH_TEXT(testCase.getter(testCase.parameters), ExtenderCore::Exceptions::ParameterError,
                                   testCase.error);
        }
    }
}

TEST(Function, JSONDefaultMayBeBoundToAReference)
{
    // The default is usually a temporary; what the getter returns must outlive it.
    json const parameters = json::object();
    json const& value = Function::getJSONParameter(parameters, "missing", json::array({1, 2, 3}));
    EXPECT_EQ(value, json::array({1, 2, 3}));
    // The member itself is returned by reference into the parameters.
    json const present = {{"v", {{"x", 1}}}};
    EXPECT_EQ(&Function::getJSONParameter(present, "v"), &present["v"]);
}

namespace {
// True when T offers a getJSONParameter that takes a default as third argument.
template <typename T>
concept HasJSONDefaultGetter = requires(json const& j, std::string const& s) { T::getJSONParameter(j, s, j); };
} // namespace

TEST(Function, EventsHaveNoJSONGetterWithDefault)
{
    static_assert(HasJSONDefaultGetter<Function>);
    // Events do have the two-argument getter, as the next lines show, but not the one with a
    // default.
    static_assert(!HasJSONDefaultGetter<Event>);
    json const parameters = {{"v", 1}};
    EXPECT_EQ(Event::getJSONParameter(parameters, "v"), 1);
}

TEST(Function, ReadsDatesInTheExtendedForm)
{
    // Each message is kept separately, so the count below is exactly the number of reports.
    auto collector = std::make_shared<SystemCore::StatusMessageBasicCollector>(
        SystemCore::StatusMessageBasicCollector::kNeverUnite, SystemCore::StatusMessage::kVerbose);
    SystemCore::TaskFace const taskFace(collector);
    // "bad" holds a date where a time is read and "when" a time where a date is read, to provoke
    // both parse failures.
    json const parameters = {{"when", "2019-05-17T10:20:30+02:00"}, {"day", "2019-05-17"}, {"bad", "2019-05-17"},
                             {"number", 20190517}};

    // The +02:00 offset is applied, so 10:20:30 in the text becomes 08:20:30 in the ptime.
    EXPECT_EQ(Function::getISO8601TimeParameter(parameters, "when", taskFace),
              boost::posix_time::ptime(boost::gregorian::date(2019, 5, 17), boost::posix_time::hours(8) +
                                                                                boost::posix_time::minutes(20) +
                                                                                boost::posix_time::seconds(30)));
    EXPECT_EQ(Event::getISO8601DateParameter(parameters, "day", taskFace), boost::gregorian::date(2019, 5, 17));
    EXPECT_TRUE(collector->getMessages().empty());

    // The string getter's failures pass through without a message.
    EXPECT_THROW_WITH_TEXT(Function::getISO8601DateParameter(parameters, "number", taskFace),
                           ExtenderCore::Exceptions::ParameterError, "Parameter Error: Wrong Type: number");
    EXPECT_THROW_WITH_TEXT(Function::getISO8601TimeParameter(parameters, "missing", taskFace),
                           ExtenderCore::Exceptions::ParameterError, "Parameter Error: missing");
    // Failures raised by the string getter add no message.
    EXPECT_TRUE(collector->getMessages().empty());

    // Text that does not parse is reported, then refused.
    EXPECT_THROW_WITH_TEXT(Function::getISO8601TimeParameter(parameters, "bad", taskFace),
                           ExtenderCore::Exceptions::ParameterError, "Parameter Error: bad");
    EXPECT_THROW_WITH_TEXT(Function::getISO8601DateParameter(parameters, "when", taskFace),
                           ExtenderCore::Exceptions::ParameterError, "Parameter Error: when");
    // One error message per failed parse, in call order, so the time message comes first.
    auto const messages = collector->getMessages();
    ASSERT_EQ(messages.size(), 2u);
    auto const& timeMessage = messages[0].getStatusMessage();
    EXPECT_EQ(timeMessage.getSeverity(), SystemCore::StatusMessage::kError);
    EXPECT_EQ(timeMessage.getType(), "Parameter is not a valid ISO 8601 Time String");
    // The description is the localizable text with value and parameter name filled in, prefixed by
    // "NOT LOCALIZED: ".
    EXPECT_EQ(timeMessage.getDescription(), "NOT LOCALIZED: 2019-05-17 in Parameter bad is not a valid ISO 8601 Time String");
    auto const& dateMessage = messages[1].getStatusMessage();
    EXPECT_EQ(dateMessage.getType(), "Parameter is not a valid ISO 8601 Date String");
    EXPECT_EQ(dateMessage.getDescription(),
              "NOT LOCALIZED: 2019-05-17T10:20:30+02:00 in Parameter when is not a valid ISO 8601 Date String");
}

// Types number, integer, real, string, boolean, array and object need nothing installed; any other
// type, optional or not, must be a DataType on the dispatcher. Each missing type is logged, not
// only the first, and installing both afterwards makes the same function pass.
TEST(Function, CheckSetupCountsOnlyBuiltInAndInstalledTypes)
{
    LogCapture log;
    Dispatcher dispatcher;
    PlainFunction function("f", "");
    function.addSignature("number a, integer b, real c, string d, boolean e, array f, object g", "");
    EXPECT_TRUE(function.checkSetup(dispatcher));
    function.addSignature("optional Document doc, optional Layer layer", "");
    EXPECT_FALSE(function.checkSetup(dispatcher));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ERROR data type Document not installed",
                                                     "ERROR data type Layer not installed"}));
    dispatcher.addDataType(std::make_unique<ExtenderCore::DataType>("Document", "an open document"));
    dispatcher.addDataType(std::make_unique<ExtenderCore::DataType>("Layer", ""));
    EXPECT_TRUE(function.checkSetup(dispatcher));
}

TEST(ExtenderCoreLogging, LoggerNamesFollowTheModule)
{
    // The module logger is named like kLocalizationContext, and a sub-domain logger adds a dot and
    // the sub-domain.
    EXPECT_EQ(ExtenderCore::getLogger()->getName(), "com.nimbrel.extendercore");
    EXPECT_EQ(ExtenderCore::getLogger("dispatch")->getName(), "com.nimbrel.extendercore.dispatch");
    EXPECT_EQ(std::string(ExtenderCore::kLocalizationContext), ExtenderCore::getLogger()->getName());
}
