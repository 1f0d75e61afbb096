// The panel call framework's exceptions.
// Panel functions throw ParameterError for unusable parameters and ExecutionFailure when their work failed;
// the framework throws Exception for configuration errors. The dispatcher turns each into a failed call
// result. The family hangs below SystemCore's BaseException, not below SystemCore's Exception.
#pragma once

#include "SystemCore/Exceptions.h"

#include <string>

namespace Nimbrel::ExtenderCore::Exceptions {

// The framework's base: a UTF-8 text, "Generic Server Exception" unless one is given.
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

// The work of a panel function failed; "Execution Failure" or "Execution Failure: <detail>".
class ExecutionFailure : public Exception {
public:
    static std::string const sWhat; // "Execution Failure"
    ExecutionFailure();
    explicit ExecutionFailure(std::string const& detail);
};

// The parameters of a call are unusable; "Parameter Error" or "Parameter Error: <detail>".
class ParameterError : public Exception {
public:
    static std::string const sWhat; // "Parameter Error"
    ParameterError();
    explicit ParameterError(std::string const& detail);
};

// Access refused; the dispatcher answers it with the fixed error "NoAccess".
class NoAccess : public Exception {
public:
    using Exception::Exception;
};

} // namespace Nimbrel::ExtenderCore::Exceptions
