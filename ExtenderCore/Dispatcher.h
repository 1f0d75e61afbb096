// The root group of the panel call framework: runs a function by its qualified name on a JSON object of
// parameters and turns every outcome into exactly one JSON result object; also runs panel events and keeps the
// tables of custom data types and introductions that belong to the framework's self-description.
// The result is the function's own object with "success": true, or exactly {"error": text, "success": false};
// no exception of a function leaves executeFunction, and every string in a result is valid UTF-8 (illegal
// bytes are replaced by U+FFFD). The dispatcher is filled once and then only read; it takes no locks.
#pragma once

#include "ExtenderCore/Group.h"
#include "SystemCore/StatusMessage.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::ExtenderCore {

class DataType;
class Introduction;

class Dispatcher : public Group {
public:
    using DataTypeMap = std::map<std::string, std::shared_ptr<DataType>>;
    using IntroductionSet = std::set<std::shared_ptr<Introduction>>;

    Dispatcher();
    ~Dispatcher() override;

    // Runs the call with a task face of its own whose collector keeps every message, and returns the result
    // with the collected messages of severity `maxSeverity` or graver appended to "messages" as
    // {"description", "severity", "type"}.
    virtual nlohmann::json executeFunction(std::string const& name, nlohmann::json const& parameters,
                                           SystemCore::StatusMessage::Severity maxSeverity) const;
    // Runs the call under the caller's task face; status messages stay in its collector. An unknown name gives
    // "function not found: <name>" (and a severe status message); an exception gives its text as "error".
    virtual nlohmann::json executeFunction(std::string const& name, nlohmann::json const& parameters,
                                           SystemCore::TaskFace const& taskFace) const;
    // Runs the named event, if there is one; whatever it throws is discarded.
    virtual void executeEvent(std::string const& name, nlohmann::json const& parameters,
                              SystemCore::TaskFace const& taskFace) const;

    // The function or event stored under exactly that key, or null.
    std::shared_ptr<Function> findFunction(std::string const& name) const;
    std::shared_ptr<Event> findEvent(std::string const& name) const;

    // Asks every function and then every event whether its parameter types are known (all of them, even after
    // a failure); throws Exceptions::Exception("incomplete configuration") when any is not.
    void checkSetup() const;

    // Installs a data type under its name, replacing one of the same name.
    void addDataType(std::unique_ptr<DataType> dataType);
    DataTypeMap& getDataTypes() { return mDataTypes; }
    DataTypeMap const& getDataTypes() const { return mDataTypes; }

    void addIntroduction(std::unique_ptr<Introduction> introduction);
    IntroductionSet& getIntroductions() { return mIntroductions; }
    IntroductionSet const& getIntroductions() const { return mIntroductions; }

private:
    DataTypeMap mDataTypes;
    IntroductionSet mIntroductions;
};

} // namespace Nimbrel::ExtenderCore
