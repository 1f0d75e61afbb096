/*
 * Holds the AIPluginCore exception texts. The base keeps a message and what() returns it by
 * reference. Each subclass takes its fixed text from a static string. ParameterError can add a
 * detail after a colon, e.g. "Parameter Error: x".
 */
#include "AIPluginCore/Exceptions.h"

namespace Nimbrel::AIPluginCore::Exceptions {

Exception::Exception() : mText("Generic AIPluginCore Exception") {}

Exception::Exception(std::string const& text) : mText(text) {}

std::string const& Exception::what() const { return mText; }

std::string const IncompatibleAIDataType::sWhat = "Incompatible JSON DataType";
IncompatibleAIDataType::IncompatibleAIDataType() : Exception(sWhat) {}

std::string const IncompleteAIObject::sWhat = "Incomplete JSON";
IncompleteAIObject::IncompleteAIObject() : Exception(sWhat) {}

std::string const ParameterError::sWhat = "Parameter Error";
ParameterError::ParameterError() : Exception(sWhat) {}
ParameterError::ParameterError(std::string const& detail) : Exception(sWhat + ": " + detail) {}

} // namespace Nimbrel::AIPluginCore::Exceptions
