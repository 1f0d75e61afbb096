/*
 * Implements Callable: addSignature parses signature strings into one table of declared parameters
 * (name, type, optional) plus normalized signature texts, checkParameters judges a call's JSON
 * object against that table, and the static getters read typed values out of it. Every signature
 * must be added before checkParameters runs, because a name missing from the table is refused as
 * unknown. Failed checks add a localized error message to the task face's collector before
 * throwing ParameterError. The plain getters throw without adding a message; only the ISO 8601
 * getters add one. checkSetup matches declared types against the built-in names and the
 * dispatcher's installed data types.
 */
#include "ExtenderCore/Callable.h"

#include "ExtenderCore/DataType.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Logging.h"
#include "SystemCore/ComposedFormattable.h"
#include "SystemCore/ISO8601Date.h"
#include "SystemCore/ISO8601Time.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>

namespace Nimbrel::ExtenderCore {
namespace {

// Type names that checkSetup counts as known without an installed DataType; acceptsValue must
// handle each of them.
constexpr std::array<char const*, 7> kBuiltInTypes = {"number", "integer", "real", "string", "boolean", "array",
                                                      "object"};

bool isBuiltInType(std::string const& type)
{
    for (char const* builtIn : kBuiltInTypes)
        if (type == builtIn) return true;
    return false;
}

// Splits at every occurrence of `separator`, keeping empty pieces.
std::vector<std::string> split(std::string const& text, char separator)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    // Example: "a,,b" split at ',' gives "a", "", "b"; an empty text gives a single empty piece,
    // which addSignature uses to recognize the empty signature.
    for (;;) {
        auto const end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string trimmed(std::string const& text)
{
    // The cast to unsigned char keeps std::isspace defined for bytes above 127. Only the ends are
    // trimmed, so a tab between two words keeps them as one word.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::string::size_type begin = 0;
    std::string::size_type end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The words of one declaration: split at blanks, each trimmed, empty ones skipped.
std::vector<std::string> wordsOf(std::string const& declaration)
{
    std::vector<std::string> words;
    for (auto const& piece : split(declaration, ' ')) {
        auto word = trimmed(piece);
        if (!word.empty()) words.push_back(std::move(word));
    }
    return words;
}

// A declaration's words read as [optional] type name...; the last word after the type is the name.
struct Declaration {
    bool optional = false;
    std::string type;
    std::string name;
};

// Example: " optional integer count" gives optional, type "integer", name "count"; "string a b"
// gives name "b"; "string" alone gives an empty name, which addSignature refuses.
Declaration parseDeclaration(std::string const& declaration)
{
    Declaration result;
    auto const words = wordsOf(declaration);
    std::size_t next = 0;
    if (next < words.size() && words[next] == "optional") {
        result.optional = true;
        ++next;
    }
    if (next < words.size()) result.type = words[next++];
    for (; next < words.size(); ++next) result.name = words[next];
    return result;
}

// The caller sees only the default "Generic Server Exception" text; the detail of the faulty
// signature is only in the log.
[[noreturn]] void signatureError(std::string const& logLine)
{
    NIMBREL_LOG_ERROR(getLogger(), logLine);
    throw Exceptions::Exception();
}

// Adds one status message of severity "error" in the framework's context, complete before the caller throws.
void addErrorMessage(SystemCore::TaskFace const& taskFace, std::string const& type, std::string const& key,
                     std::string const& argument)
{
    // `type` is the message's type text, `key` the localizable format whose %0 is filled by
    // `argument`.
    taskFace.getStatusMessageCollector()
        ->addLocalizableMessage(SystemCore::StatusMessage::kError, type, key, kLocalizationContext)
        ->add(argument);
}

[[noreturn]] void failNotAnObject(nlohmann::json const& parameters, SystemCore::TaskFace const& taskFace)
{
    // Written with replacement characters, so that a parameter text with illegal UTF-8 still gives the message.
    auto const text = parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    addErrorMessage(taskFace, "Parameters should be an object", "Parameters should be an object %0", text);
    // "<all>" stands for the whole parameter value, since no single member is at fault.
    throw Exceptions::ParameterError("<all>");
}

// "integer" accepts any number, 3.5 included; the getters narrow it later. Installed custom types
// and null values fall through to false.
bool acceptsValue(std::string const& type, nlohmann::json const& value)
{
    if (type == "number" || type == "integer" || type == "real") return value.is_number();
    if (type == "string") return value.is_string();
    if (type == "boolean") return value.is_boolean();
    if (type == "array") return value.is_array();
    if (type == "object") return value.is_object();
    return false;
}

// The member, or null when `parameters` is not an object or has no such member.
nlohmann::json const* findMember(nlohmann::json const& parameters, std::string const& name)
{
    // The object test lets the getters be called on any JSON value without an exception from
    // nlohmann::json.
    if (!parameters.is_object()) return nullptr;
    auto const it = parameters.find(name);
    return it == parameters.end() ? nullptr : &*it;
}

// The member, which must be present and not null.
nlohmann::json const& requiredMember(nlohmann::json const& parameters, std::string const& name)
{
    auto const* member = findMember(parameters, name);
    // A JSON null counts as missing; no status message is added, only the name is reported.
    if (member == nullptr || member->is_null()) throw Exceptions::ParameterError(name);
    return *member;
}

// The exception's text reads "Parameter Error: Wrong Type: <name>".
[[noreturn]] void wrongType(std::string const& name) { throw Exceptions::ParameterError("Wrong Type: " + name); }

std::string stringValue(nlohmann::json const& member, std::string const& name)
{
    if (!member.is_string()) wrongType(name);
    return member.get_ref<std::string const&>();
}

int integerValue(nlohmann::json const& member, std::string const& name)
{
    using Limits = std::numeric_limits<int>;
    if (member.is_number_unsigned()) {
        auto const value = member.get<std::uint64_t>();
        // Example: 3000000000 exceeds 2147483647 and is refused.
        if (value > static_cast<std::uint64_t>(Limits::max())) wrongType(name);
        return static_cast<int>(value);
    }
    if (member.is_number_integer()) {
        auto const value = member.get<std::int64_t>();
        if (value < Limits::min() || value > Limits::max()) wrongType(name);
        return static_cast<int>(value);
    }
    if (member.is_number_float()) {
        // Cut toward zero; everything that does not cut into the range of int (and NaN) is refused.
        auto const value = member.get<double>();
        // Example: -2147483648.9 and 2147483647.5 lie inside the open bounds and cut to
        // -2147483648 and 2147483647; 2147483648.0 is refused. Negating the whole test also sends
        // NaN, false in every comparison, to wrongType.
        if (!(value > static_cast<double>(Limits::min()) - 1.0 && value < static_cast<double>(Limits::max()) + 1.0))
            wrongType(name);
        return static_cast<int>(value);
    }
    // Strings, booleans, arrays and objects end here; wrongType never returns, so no return value
    // is needed.
    wrongType(name);
}

double realValue(nlohmann::json const& member, std::string const& name)
{
    // Any number kind is accepted; integer values are converted to double.
    if (!member.is_number()) wrongType(name);
    return member.get<double>();
}

bool booleanValue(nlohmann::json const& member, std::string const& name)
{
    if (!member.is_boolean()) wrongType(name);
    return member.get<bool>();
}

// The member read by `read`, or the default when it is missing or null.
template <typename T, typename Read>
T valueOrDefault(nlohmann::json const& parameters, std::string const& name, T const& defaultValue, Read read)
{
    auto const* member = findMember(parameters, name);
    // Only a missing or null member takes the default; a present member of the wrong type still
    // throws through `read`.
    if (member == nullptr || member->is_null()) return defaultValue;
    return read(*member, name);
}

// Reads the string member `name` and parses it; when the text does not parse, reports it on the task face as
// "<text> in Parameter <name> is not a valid ISO 8601 <what>" and refuses the parameter.
template <typename Parse>
auto parseISO8601Parameter(nlohmann::json const& parameters, std::string const& name,
                           SystemCore::TaskFace const& taskFace, std::string const& what, Parse parse)
{
    // A missing, null or non-string member throws ParameterError from here without a status
    // message. Only a failed parse adds one, and only exceptions of SystemCore's Exception family
    // are caught; others pass through unchanged.
    auto const text = Callable::getStringParameter(parameters, name);
    try {
        return parse(text);
    } catch (SystemCore::Exceptions::Exception const&) {
        taskFace.getStatusMessageCollector()
            ->addLocalizableMessage(SystemCore::StatusMessage::kError, "Parameter is not a valid ISO 8601 " + what,
                                    "%0 in Parameter %1 is not a valid ISO 8601 " + what, kLocalizationContext)
            ->add(text)
            .add(name);
        throw Exceptions::ParameterError(name);
    }
}

} // namespace

// A trailing newline in the documentation leaves an empty last line.
Callable::Callable(std::string const& name, std::string const& documentation)
    : mName(name), mDocumentationLines(split(documentation, '\n'))
{
}

// Example: " string   documentID,optional integer count" normalizes to "string documentID,
// optional integer count", so spacing alone never makes two signatures differ.
void Callable::addSignature(std::string const& signature, std::string const& documentation)
{
    std::string normalized;
    auto const declarations = split(signature, ',');
    // Only the empty text declares no parameters; a text of blanks is one non-empty piece with no
    // name and is refused.
    if (!(declarations.size() == 1 && declarations.front().empty())) {
        std::set<std::string> namesInSignature;
        for (auto const& text : declarations) {
            auto const declaration = parseDeclaration(text);
            if (declaration.name.empty()) signatureError("invalid signature, no parameter name: " + signature);
            if (!namesInSignature.insert(declaration.name).second)
                signatureError("invalid signature, duplicate parameter: " + signature);
            // A name must carry the same type and optional flag in every signature, so the single
            // table entry per name is right for all of them.
            auto const known = mParameters.find(declaration.name);
            if (known != mParameters.end() &&
                (known->second.type != declaration.type || known->second.optional != declaration.optional))
                signatureError("invalid signature, parameter " + declaration.name + " type mismatch: " + signature +
                               " != " + known->second.type);
            // The entry is replaced whole, so its fourth member is reset to empty on every
            // signature that names the parameter.
            mParameters[declaration.name] = Parameter{declaration.name, declaration.type, declaration.optional, {}};
            if (!normalized.empty()) normalized += ", ";
            if (declaration.optional) normalized += "optional ";
            normalized += declaration.type + " " + declaration.name;
        }
    }
    // Signatures are compared by normalized text, so the same declarations in another order count
    // as a different signature.
    for (auto const& existing : mSignatures)
        if (existing.normalizedText == normalized) signatureError("duplicate signature: " + signature);
    mSignatures.push_back(Signature{normalized, split(documentation, '\n')});
}

std::vector<Callable::Parameter> Callable::getSignatureParameters(std::size_t index) const
{
    std::vector<Parameter> result;
    // An out-of-range index gives the same empty result as the empty signature.
    if (index >= mSignatures.size() || mSignatures[index].normalizedText.empty()) return result;
    for (auto const& text : split(mSignatures[index].normalizedText, ',')) {
        auto const declaration = parseDeclaration(text);
        auto const known = mParameters.find(declaration.name);
        Parameter parameter = known != mParameters.end()
                                  ? known->second
                                  : Parameter{declaration.name, declaration.type, declaration.optional, {}};
        // The optional flag is taken from the signature text, not from the table entry.
        parameter.optional = declaration.optional;
        result.push_back(std::move(parameter));
    }
    return result;
}

void Callable::checkParameters(nlohmann::json const& parameters, Dispatcher const& /*dispatcher*/,
                               SystemCore::TaskFace const& taskFace) const
{
    // The parameters are judged against the union of all signatures: a combination that no single
    // signature lists still passes if every member is declared and every non-optional parameter is
    // present. The dispatcher argument is not used.
    if (!parameters.is_object()) failNotAnObject(parameters, taskFace);
    for (auto const& [name, value] : parameters.items()) {
        auto const declared = mParameters.find(name);
        if (declared == mParameters.end()) {
            addErrorMessage(taskFace, "Unknown parameter", "Unknown parameter %0", name);
            throw Exceptions::ParameterError(name);
        }
        // Custom data types have no means to judge a value, so only the built-in types accept one.
        if (!acceptsValue(declared->second.type, value)) {
            addErrorMessage(taskFace, "Parameter wrong type", "Parameter wrong type %0", name);
            throw Exceptions::ParameterError(name);
        }
    }
    for (auto const& [name, parameter] : mParameters) {
        // Example with Echo's signatures: {"documentID": "doc-1"} passes; {"count": 3} gives
        // "Missing parameter documentID".
        if (parameter.optional || parameters.contains(name)) continue;
        addErrorMessage(taskFace, "Missing parameter", "Missing parameter %0", name);
        throw Exceptions::ParameterError(name);
    }
}

// Unlike the getters, a missing or null member adds a status message; the member's type is not
// checked.
nlohmann::json const& Callable::checkParameter(nlohmann::json const& parameters, std::string const& name,
                                               SystemCore::TaskFace const& taskFace)
{
    if (!parameters.is_object()) failNotAnObject(parameters, taskFace);
    auto const* member = findMember(parameters, name);
    if (member == nullptr || member->is_null()) {
        addErrorMessage(taskFace, "Missing parameter", "Missing parameter %0", name);
        throw Exceptions::ParameterError(name);
    }
    return *member;
}

// Returns at the first name that is present and not null. Example: names a and b, both missing,
// give "At least one of the following parameters should be specified: a, b" and ParameterError("a,
// b"); an empty list fails with an empty argument.
void Callable::checkParameter(nlohmann::json const& parameters, std::vector<std::string> const& names,
                              SystemCore::TaskFace const& taskFace)
{
    if (!parameters.is_object()) failNotAnObject(parameters, taskFace);
    std::string joined;
    for (auto const& name : names) {
        auto const* member = findMember(parameters, name);
        if (member != nullptr && !member->is_null()) return;
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    addErrorMessage(taskFace, "Missing parameter", "At least one of the following parameters should be specified: %0",
                    joined);
    throw Exceptions::ParameterError(joined);
}

// Every unknown type is logged before returning, so one run lists all of them; installed types
// must match the declared name exactly.
bool Callable::checkSetup(Dispatcher const& dispatcher) const
{
    bool complete = true;
    for (auto const& [name, parameter] : mParameters) {
        if (isBuiltInType(parameter.type) || dispatcher.getDataTypes().count(parameter.type) != 0) continue;
        NIMBREL_LOG_ERROR(getLogger(), "data type " << parameter.type << " not installed");
        complete = false;
    }
    return complete;
}

std::string Callable::getStringParameter(nlohmann::json const& parameters, std::string const& name)
{
    return stringValue(requiredMember(parameters, name), name);
}

std::string Callable::getStringParameter(nlohmann::json const& parameters, std::string const& name,
                                         std::string const& defaultValue)
{
    return valueOrDefault(parameters, name, defaultValue, stringValue);
}

nlohmann::json const& Callable::getJSONParameter(nlohmann::json const& parameters, std::string const& name)
{
    return requiredMember(parameters, name);
}

// Unlike the other getters with a default, a member that is present but null is refused rather
// than defaulted.
nlohmann::json Callable::getJSONParameter(nlohmann::json const& parameters, std::string const& name,
                                          nlohmann::json const& defaultValue)
{
    auto const* member = findMember(parameters, name);
    if (member == nullptr) return defaultValue;
    if (member->is_null()) throw Exceptions::ParameterError(name);
    return *member;
}

int Callable::getIntegerParameter(nlohmann::json const& parameters, std::string const& name)
{
    return integerValue(requiredMember(parameters, name), name);
}

int Callable::getIntegerParameter(nlohmann::json const& parameters, std::string const& name, int defaultValue)
{
    return valueOrDefault(parameters, name, defaultValue, integerValue);
}

double Callable::getRealParameter(nlohmann::json const& parameters, std::string const& name)
{
    return realValue(requiredMember(parameters, name), name);
}

double Callable::getRealParameter(nlohmann::json const& parameters, std::string const& name, double defaultValue)
{
    return valueOrDefault(parameters, name, defaultValue, realValue);
}

bool Callable::getBooleanParameter(nlohmann::json const& parameters, std::string const& name)
{
    return booleanValue(requiredMember(parameters, name), name);
}

bool Callable::getBooleanParameter(nlohmann::json const& parameters, std::string const& name, bool defaultValue)
{
    return valueOrDefault(parameters, name, defaultValue, booleanValue);
}

boost::posix_time::ptime Callable::getISO8601TimeParameter(nlohmann::json const& parameters, std::string const& name,
                                                           SystemCore::TaskFace const& taskFace)
{
    // "Time String" completes both the message type and its key, as in "x in Parameter start is
    // not a valid ISO 8601 Time String".
    return parseISO8601Parameter(parameters, name, taskFace, "Time String", [](std::string const& text) {
        return SystemCore::DateTime::ISO8601Time(SystemCore::DateTime::ISO8601Time::kExtended)
            .dateTimeToBoostPosixPTime(text);
    });
}

boost::gregorian::date Callable::getISO8601DateParameter(nlohmann::json const& parameters, std::string const& name,
                                                         SystemCore::TaskFace const& taskFace)
{
    return parseISO8601Parameter(parameters, name, taskFace, "Date String", [](std::string const& text) {
        return SystemCore::DateTime::ISO8601Date(SystemCore::DateTime::ISO8601Date::kExtended)
            .dateStringToBoostGregorianDate(text);
    });
}

} // namespace Nimbrel::ExtenderCore
