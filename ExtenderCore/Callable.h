// What panel functions and panel events have in common: a name, documentation, signatures that declare the
// parameters of a call, one merged parameter table, the check of a call's parameter object against that table,
// and typed getters that read single parameters.
// A Callable is configured while its derived class is constructed (addSignature) and is not changed once it
// has been registered in a group; its const operations may then run any number of times.
// Configuration errors throw Exceptions::Exception; unusable parameters throw Exceptions::ParameterError,
// after checkParameters and checkParameter have added one status message of severity "error" to the call's
// task face. Reading a parameter never has undefined behaviour.
#pragma once

#include "ExtenderCore/Exceptions.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Nimbrel::SystemCore {
class TaskFace;
}

namespace Nimbrel::ExtenderCore {

class Dispatcher;

class Callable {
public:
    // One declared parameter.
    struct Parameter {
        std::string name;
        std::string type; // as written in the signature; see checkParameters for the types that are known
        bool optional = false;
        std::vector<std::string> documentationLines; // for the script generator; the framework leaves it empty
    };

    // One accepted signature.
    struct Signature {
        // The parameters joined by ", ", each "optional " (when optional), the type, a blank and the name;
        // empty for a signature without parameters.
        std::string normalizedText;
        std::vector<std::string> documentationLines;
    };

    Callable(Callable const&) = delete;
    Callable& operator=(Callable const&) = delete;

    // ---- Description
    std::string const& getName() const { return mName; }
    // The documentation text split at every newline; empty pieces are kept (an empty text gives one empty line).
    std::vector<std::string> const& getDocumentationLines() const { return mDocumentationLines; }

    // Parses a signature such as "string documentID, optional string filter" and merges its parameters into the
    // parameter table. An empty text declares no parameters. Throws Exceptions::Exception() (after an ERROR
    // log line) when a declaration has no name, a name occurs twice, a name was declared earlier with another
    // type or optional flag, or the same signature was added before; parameters of earlier declarations of
    // the failing signature stay in the table, the signature itself is not recorded.
    void addSignature(std::string const& signature, std::string const& documentation);

    std::vector<Signature> const& getSignatures() const { return mSignatures; }
    // The union of the parameters of all signatures, by name.
    std::map<std::string, Parameter> const& getParameters() const { return mParameters; }
    std::size_t getNrOfSignatures() const { return mSignatures.size(); }
    // The parameters of signature `index` in written order; empty when there is no such signature.
    std::vector<Parameter> getSignatureParameters(std::size_t index) const;

    // ---- Checks
    // Checks a call's parameter object: it must be an object, every member must be declared by some signature
    // and hold a value of the declared type ("number", "integer" and "real" take any JSON number; "string",
    // "boolean", "array" and "object" exactly that type; every other type name, and null, is rejected), and
    // every parameter that is not optional must be present. The first failure adds a status message (context
    // kLocalizationContext) to `taskFace` and throws Exceptions::ParameterError naming the member, the
    // parameter or "<all>".
    void checkParameters(nlohmann::json const& parameters, Dispatcher const& dispatcher,
                         SystemCore::TaskFace const& taskFace) const;
    // The member `name`, which must be present and not null; otherwise a "Missing parameter" message and
    // ParameterError(name). A parameter object that is not an object fails as in checkParameters.
    static nlohmann::json const& checkParameter(nlohmann::json const& parameters, std::string const& name,
                                                SystemCore::TaskFace const& taskFace);
    // At least one of `names` must be present and not null; otherwise a "Missing parameter" message and a
    // ParameterError naming all of them joined by ", ".
    static void checkParameter(nlohmann::json const& parameters, std::vector<std::string> const& names,
                               SystemCore::TaskFace const& taskFace);
    // Whether every parameter type is built in or installed as a data type of `dispatcher`; logs each one
    // that is not.
    bool checkSetup(Dispatcher const& dispatcher) const;

    // ---- Typed getters
    // They add no status message. A missing or null member throws ParameterError(name) (the forms with a
    // default return it instead), a member of another type ParameterError("Wrong Type: " + name).
    static std::string getStringParameter(nlohmann::json const& parameters, std::string const& name);
    static std::string getStringParameter(nlohmann::json const& parameters, std::string const& name,
                                          std::string const& defaultValue);
    // Any JSON value; the reference is into `parameters`.
    static nlohmann::json const& getJSONParameter(nlohmann::json const& parameters, std::string const& name);
    // The member, or the default when it is missing; a null member throws ParameterError(name). Returned as a
    // copy, so that a temporary default cannot leave the caller with a dangling reference. Panel functions
    // offer it; panel events do not.
    static nlohmann::json getJSONParameter(nlohmann::json const& parameters, std::string const& name,
                                           nlohmann::json const& defaultValue);
    // Any JSON number, converted to int (fractions are cut toward zero); a number outside the range of int is
    // of the wrong type.
    static int getIntegerParameter(nlohmann::json const& parameters, std::string const& name);
    static int getIntegerParameter(nlohmann::json const& parameters, std::string const& name, int defaultValue);
    static double getRealParameter(nlohmann::json const& parameters, std::string const& name);
    static double getRealParameter(nlohmann::json const& parameters, std::string const& name, double defaultValue);
    static bool getBooleanParameter(nlohmann::json const& parameters, std::string const& name);
    static bool getBooleanParameter(nlohmann::json const& parameters, std::string const& name, bool defaultValue);
    // A string member in the extended ISO 8601 form. Text that does not parse adds a status message to
    // `taskFace` and throws ParameterError(name); the string getter's failures pass through without a message.
    static boost::posix_time::ptime getISO8601TimeParameter(nlohmann::json const& parameters, std::string const& name,
                                                            SystemCore::TaskFace const& taskFace);
    static boost::gregorian::date getISO8601DateParameter(nlohmann::json const& parameters, std::string const& name,
                                                          SystemCore::TaskFace const& taskFace);

protected:
    Callable(std::string const& name, std::string const& documentation);
    virtual ~Callable() = default;


private:
    std::string mName;
    std::vector<std::string> mDocumentationLines;
    std::map<std::string, Parameter> mParameters;
    std::vector<Signature> mSignatures;
};

} // namespace Nimbrel::ExtenderCore
