// The exception family of the whole system.
// Every exception the system throws derives from BaseException, so one handler for it catches them all and
// reads the text through what(). None derives from std::exception: a handler for standard exceptions does
// not see them. Exceptions are plain copyable values.
#pragma once

#include <string>

namespace Nimbrel::SystemCore::Exceptions {

// The abstract root. Holds no data; never thrown by itself.
class BaseException {
public:
    virtual ~BaseException() = default;
    virtual std::string const& what() const = 0;

protected:
    BaseException() = default;
    BaseException(BaseException const&) = default;
    BaseException& operator=(BaseException const&) = default;
};

// The foundation library's exception: a UTF-8 text, "Generic Core Exception" unless one is given.
class Exception : public BaseException {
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

// Input that a conversion or decoder cannot accept.
class IllegalData : public Exception {
public:
    static std::string const sWhat; // "Illegal Data"
    IllegalData();
};

// A path or other value of another implementation kind where this kind was required.
class ImplementationMismatch : public Exception {
public:
    static std::string const sWhat; // "Implementation Mismatch"
    ImplementationMismatch();
};

// A null object handed where one is required.
class InvalidObject : public Exception {
public:
    static std::string const sWhat; // "Invalid Object"
    InvalidObject();
};

// A bad argument; the text is "Parameter Error" or "Parameter Error: <detail>".
class ParameterError : public Exception {
public:
    static std::string const sWhat; // "Parameter Error"
    ParameterError();
    explicit ParameterError(std::string const& detail);
};

} // namespace Nimbrel::SystemCore::Exceptions
