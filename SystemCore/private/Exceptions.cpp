/*
 * Defines a base exception that holds a text, and four subclasses whose text is a fixed string per
 * class. what() returns a reference to that stored text.
 */
#include "SystemCore/Exceptions.h"

namespace Nimbrel::SystemCore::Exceptions {

std::string const IllegalData::sWhat = "Illegal Data";
std::string const ImplementationMismatch::sWhat = "Implementation Mismatch";
std::string const InvalidObject::sWhat = "Invalid Object";
std::string const ParameterError::sWhat = "Parameter Error";

Exception::Exception() : mText("Generic Core Exception") {}

Exception::Exception(std::string const& text) : mText(text) {}

std::string const& Exception::what() const { return mText; }

IllegalData::IllegalData() : Exception(sWhat) {}

ImplementationMismatch::ImplementationMismatch() : Exception(sWhat) {}

InvalidObject::InvalidObject() : Exception(sWhat) {}

ParameterError::ParameterError() : Exception(sWhat) {}

// A detail is appended after a colon, so "size" gives "Parameter Error: size".
ParameterError::ParameterError(std::string const& detail) : Exception(sWhat + ": " + detail) {}

} // namespace Nimbrel::SystemCore::Exceptions
