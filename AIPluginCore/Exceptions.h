// The plug-in foundation's exceptions. All derive from the system's BaseException, so one handler catches
// them with every other exception of the system; none derives from std::exception.
#pragma once

#include "SystemCore/Exceptions.h"

#include <string>

namespace Nimbrel::AIPluginCore::Exceptions {

// "Generic AIPluginCore Exception" unless a text is given.
class Exception : public SystemCore::Exceptions::BaseException {
public:
    Exception();
    explicit Exception(std::string const& text);
    ~Exception() override = default;
    Exception(Exception const&) = default;
    Exception& operator=(Exception const&) = default;

    std::string const& what() const override;

private:
    std::string mText;
};

// A host value (dictionary or array entry) of another type than the one asked for.
class IncompatibleAIDataType : public Exception {
public:
    static std::string const sWhat; // "Incompatible JSON DataType"
    IncompatibleAIDataType();
};

// A host value (dictionary or array entry) that is missing.
class IncompleteAIObject : public Exception {
public:
    static std::string const sWhat; // "Incomplete JSON"
    IncompleteAIObject();
};

// A bad parameter: "Parameter Error", or "Parameter Error: " followed by the detail.
class ParameterError : public Exception {
public:
    static std::string const sWhat; // "Parameter Error"
    ParameterError();
    explicit ParameterError(std::string const& detail);
};

} // namespace Nimbrel::AIPluginCore::Exceptions
