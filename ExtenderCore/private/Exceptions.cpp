/*
 * Gives each extender exception its text: the base keeps the string that what() returns, "Generic
 * Server Exception" by default. ExecutionFailure and ParameterError start with their fixed name
 * and append ": " plus any detail, so ParameterError("v") reads "Parameter Error: v".
 */
#include "ExtenderCore/Exceptions.h"

namespace Nimbrel::ExtenderCore::Exceptions {

std::string const ExecutionFailure::sWhat = "Execution Failure";
std::string const ParameterError::sWhat = "Parameter Error";

Exception::Exception() : mText("Generic Server Exception") {}

Exception::Exception(std::string const& text) : mText(text) {}

std::string const& Exception::what() const { return mText; }

ExecutionFailure::ExecutionFailure() : Exception(sWhat) {}

ExecutionFailure::ExecutionFailure(std::string const& detail) : Exception(sWhat + ": " + detail) {}

ParameterError::ParameterError() : Exception(sWhat) {}

ParameterError::ParameterError(std::string const& detail) : Exception(sWhat + ": " + detail) {}

} // namespace Nimbrel::ExtenderCore::Exceptions
