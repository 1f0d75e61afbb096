/*
 * Holds a severity, a type text and an optional formattable description. Equality needs the same
 * dynamic type and then compares severity and type only, not the description. Severities go to and
 * from JSON by name, and from_json reads any input it does not match exactly as fatal.
 */
#include "SystemCore/StatusMessage.h"

#include "SystemCore/EnumerationToString.h"
#include "SystemCore/StringFormattable.h"

#include <typeinfo>

namespace Nimbrel::SystemCore {
namespace {

// The JSON names of the severities; anything else is read and written as "fatal".
EnumerationToString<StatusMessage::Severity> severityNames()
{
    return EnumerationToString<StatusMessage::Severity>("fatal/severe/error/warning/info/verbose",
                                                        StatusMessage::kFatal);
}

} // namespace

StatusMessage::StatusMessage(Severity severity, std::string const& type, std::shared_ptr<Formattable> description)
    : mSeverity(severity), mType(type), mDescription(std::move(description))
{
}

// The copy shares the description object with this message, since only the shared pointer is
// copied.
StatusMessage* StatusMessage::clone() const { return new StatusMessage(mSeverity, mType, mDescription); }

std::string StatusMessage::getDescription() const { return mDescription ? mDescription->format() : std::string(); }

bool StatusMessage::isEqual(StatusMessage const& other) const { return isSameMessage(other); }

std::shared_ptr<Formattable> StatusMessage::getFormattableDescription() const
{
    if (mDescription) return mDescription;
    // A message without a description still hands back an object, which formats to the empty text.
    return std::make_shared<StringFormattable>(std::string());
}

bool StatusMessage::isSameMessage(StatusMessage const& other) const
{
    return mSeverity == other.mSeverity && mType == other.mType;
}

bool StatusMessage::operator==(StatusMessage const& other) const
{
    // Messages of different dynamic types never compare equal, even with the same severity and
    // type.
    if (typeid(*this) != typeid(other)) return false;
    return isEqual(other);
}

void to_json(nlohmann::json& json, StatusMessage::Severity const& severity)
{
    auto names = severityNames();
    names.set(severity);
    json = names.asString();
}

void from_json(nlohmann::json const& json, StatusMessage::Severity& severity)
{
    // Only the exact name counts: the name the lookup settled on must be the text itself, not the text trimmed.
    auto names = severityNames();
    // A non-string JSON value, an unknown name, or a name the lookup only matches after changing
    // it all give kFatal.
    bool const exact = json.is_string() && names.set(json.get_ref<std::string const&>()) &&
                       names.asString() == json.get_ref<std::string const&>();
    severity = exact ? names.get() : StatusMessage::kFatal;
}

} // namespace Nimbrel::SystemCore
