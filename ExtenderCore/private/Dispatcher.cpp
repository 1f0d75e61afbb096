/*
 * Runs named functions and events for a caller and turns every function call into exactly one JSON
 * object. The dispatcher is a group with an empty name, so callables added directly keep their
 * bare names while added groups contribute dotted ones. The task-face form of executeFunction
 * looks the name up and runs the function. It then adds "success": true to an object result, or
 * builds an "error" object for a missing name, a non-object result or any thrown value, and
 * repairs illegal UTF-8 last. The severity form wraps it with a fresh collector and appends the
 * messages it lets through to "messages"; events run alike but swallow every failure.
 */
#include "ExtenderCore/Dispatcher.h"

#include "ExtenderCore/DataType.h"
#include "ExtenderCore/Event.h"
#include "ExtenderCore/Exceptions.h"
#include "ExtenderCore/Function.h"
#include "ExtenderCore/Introduction.h"
#include "ExtenderCore/Logging.h"
#include "SystemCore/ComposedFormattable.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/Logging.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/UTFSupport.h"

#include <log4cxx/logger.h>

#include <exception>
#include <utility>
#include <vector>

namespace Nimbrel::ExtenderCore {
namespace {

using SystemCore::UTFSupport::isValidUTF8;

// Valid text is moved back unchanged; otherwise each illegal sequence is substituted, so an error
// text "bad <illegal byte> end" comes back with U+FFFD in place of the byte.
std::string validUTF8(std::string text)
{
    if (isValidUTF8(text)) return text;
    return SystemCore::UTFSupport::replaceIllegalUTF8Characters(text, "\xEF\xBF\xBD");
}

// Replaces illegal UTF-8 in every string and member name of `value` by U+FFFD, so that writing the result as
// JSON text cannot fail. Walks with a list of its own rather than recursion, so that deep nesting cannot
// exhaust the stack.
void makeValidUTF8(nlohmann::json& value)
{
    // Holds pointers into `value`; a node is popped before its children are pushed, and an object
    // is rebuilt before its members are pushed, so the pointers stay on nodes that remain in
    // `value`.
    std::vector<nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        auto& current = *pending.back();
        pending.pop_back();
        if (current.is_string()) {
            auto& text = current.get_ref<std::string&>();
            if (!isValidUTF8(text)) text = validUTF8(std::move(text));
        } else if (current.is_array()) {
            for (auto& element : current) pending.push_back(&element);
        } else if (current.is_object()) {
            bool namesValid = true;
            // The && stops testing names after the first illegal one, since one is enough to force
            // the rebuild; objects whose names are all valid are left in place without copying.
            for (auto const& [name, member] : current.items()) namesValid = namesValid && isValidUTF8(name);
            if (!namesValid) {
                auto repaired = nlohmann::json::object();
                // Members move into a fresh object under repaired names; if two repaired names
                // come out equal, the later assignment replaces the earlier member.
                for (auto& [name, member] : current.items()) repaired[validUTF8(name)] = std::move(member);
                current = std::move(repaired);
            }
            // Pushed only after the possible rebuild, so the pointers refer to the object now held
            // in `current`; pushing them first would leave pointers to moved-from members.
            for (auto& [name, member] : current.items()) pending.push_back(&member);
        }
    }
}

nlohmann::json failure(std::string const& error)
{
    return nlohmann::json{{"error", error}, {"success", false}};
}

} // namespace

// The empty name makes qualified() keep keys as given: a function "top" stays "top", and a group
// "doc" contributes "doc.open".
Dispatcher::Dispatcher() : Group("") {}

Dispatcher::~Dispatcher() = default;

// A message is kept when its severity value is at most maxSeverity; the tests show 3 keeping
// warnings but dropping info, 5 keeping info too, and 1 keeping a severe message that 0 drops.
nlohmann::json Dispatcher::executeFunction(std::string const& name, nlohmann::json const& parameters,
                                           SystemCore::StatusMessage::Severity maxSeverity) const
{
    // Unite mode 0: an equal repeat only counts up the entry already kept; threshold "verbose": keep all.
    auto const collector = std::make_shared<SystemCore::StatusMessageBasicCollector>(
        SystemCore::StatusMessageBasicCollector::kSameMessage, SystemCore::StatusMessage::kVerbose);
    SystemCore::TaskFace const taskFace(collector);
    // The task-face form always answers an object, so indexing "messages" below can create the
    // member.
    auto result = executeFunction(name, parameters, taskFace);
    for (auto const& entry : collector->getMessages()) {
        auto const& message = entry.getStatusMessage();
        if (message.getSeverity() > maxSeverity) continue;
        // Touched only once a message passes the filter, so a call with no kept message gets no
        // "messages" member; a null member turns into an array on the first push_back.
        auto& messages = result["messages"];
        // A function's own "messages" should be an array; any other value is kept as its first element.
        if (!messages.is_array() && !messages.is_null()) messages = nlohmann::json::array({std::move(messages)});
        // Description and type are repaired here because these entries are added after the inner
        // call has already repaired its result.
        messages.push_back(nlohmann::json{{"description", validUTF8(message.getDescription())},
                                          {"severity", message.getSeverity()},
                                          {"type", validUTF8(message.getType())}});
    }
    return result;
}

// Messages stay in the caller's collector in this form; nothing is filtered or copied into the
// result.
nlohmann::json Dispatcher::executeFunction(std::string const& name, nlohmann::json const& parameters,
                                           SystemCore::TaskFace const& taskFace) const
{
    auto const logger = getLogger();
    NIMBREL_LOG_TRACE(logger, "function " << name << " called");
    // Lookup is by exact, case-sensitive key, so "Doc.open" or an unqualified "open" is not found
    // when only "doc.open" exists.
    auto const found = getFunctions().find(name);
    if (found == getFunctions().end()) {
        NIMBREL_LOG_ERROR(logger, "function " << name << " not found");
        taskFace.getStatusMessageCollector()
            ->addLocalizableMessage(SystemCore::StatusMessage::kSevere, "function not found",
                                    "function %0 not found", SystemCore::kLocalizationContext)
            ->add(name);
        // The name may itself hold illegal UTF-8, so this early answer is repaired too.
        auto result = failure("function not found: " + name);
        makeValidUTF8(result);
        return result;
    }
    nlohmann::json result;
    try {
        result = found->second->checkAndExecute(parameters, *this, taskFace);
        // Only an object counts as an answer; arrays, strings and null become an Execution
        // Failure. An object that already holds "success": false is overwritten to true.
        if (result.is_object()) {
            result["success"] = true;
        } else {
            NIMBREL_LOG_ERROR(logger, "Function " << name << " did not return a valid result");
            result = failure(Exceptions::ExecutionFailure().what());
        }
    } catch (Exceptions::ParameterError const& error) {
        result = failure(error.what());
    } catch (Exceptions::ExecutionFailure const& error) {
        result = failure(error.what());
    } catch (Exceptions::NoAccess const&) {
        // The text of a NoAccess is not passed on; the answer only says "NoAccess".
        result = failure("NoAccess");
    } catch (SystemCore::Exceptions::BaseException const& error) {
        result = failure("Nimbrel-Exception: " + error.what());
    } catch (std::exception const& error) {
        result = failure(std::string("std-Exception: ") + error.what());
    } catch (...) {
        // Catches thrown values that are no exceptions at all, such as an int.
        result = failure("exception");
    }
    makeValidUTF8(result);
    return result;
}

void Dispatcher::executeEvent(std::string const& name, nlohmann::json const& parameters,
                              SystemCore::TaskFace const& taskFace) const
{
    auto const found = getEvents().find(name);
    // An unknown event returns before the trace line, leaving neither a log line nor a message.
    if (found == getEvents().end()) return;
    NIMBREL_LOG_TRACE(getLogger(), "event " << name << " called");
    try {
        found->second->checkAndExecute(parameters, *this, taskFace);
    } catch (...) {
        // An event has no answer to carry a failure; what it wanted the user to see is in the task face.
    }
}

std::shared_ptr<Function> Dispatcher::findFunction(std::string const& name) const
{
    auto const found = getFunctions().find(name);
    return found == getFunctions().end() ? nullptr : found->second;
}

std::shared_ptr<Event> Dispatcher::findEvent(std::string const& name) const
{
    auto const found = getEvents().find(name);
    return found == getEvents().end() ? nullptr : found->second;
}

void Dispatcher::checkSetup() const
{
    // The call stands before && so every callable is checked and can log its missing types even
    // after an earlier one has failed.
    bool complete = true;
    for (auto const& [name, function] : getFunctions()) complete = function->checkSetup(*this) && complete;
    for (auto const& [name, event] : getEvents()) complete = event->checkSetup(*this) && complete;
    if (!complete) throw Exceptions::Exception("incomplete configuration");
}

void Dispatcher::addDataType(std::unique_ptr<DataType> dataType)
{
    if (!dataType) throw SystemCore::Exceptions::InvalidObject();
    auto name = dataType->getName();
    // A type added under an existing name replaces the earlier one.
    mDataTypes[std::move(name)] = std::shared_ptr<DataType>(std::move(dataType));
}

void Dispatcher::addIntroduction(std::unique_ptr<Introduction> introduction)
{
    if (!introduction) throw SystemCore::Exceptions::InvalidObject();
    mIntroductions.insert(std::shared_ptr<Introduction>(std::move(introduction)));
}

} // namespace Nimbrel::ExtenderCore
