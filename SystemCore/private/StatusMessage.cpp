#include "SystemCore/StatusMessage.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/StringFormattable.h"

#include <typeinfo>

namespace Nimbrel::SystemCore {
namespace {

char const* const kSeverityNames[] = {"fatal", "severe", "error", "warning", "info", "verbose"};

} // namespace

StatusMessage::StatusMessage(Severity severity, std::string const& type, std::shared_ptr<Formattable> description)
    : mSeverity(severity), mType(type), mDescription(std::move(description))
{
}

StatusMessage* StatusMessage::clone() const { return new StatusMessage(mSeverity, mType, mDescription); }

std::string StatusMessage::getDescription() const { return mDescription ? mDescription->format() : std::string(); }

bool StatusMessage::isEqual(StatusMessage const& other) const { return isSameMessage(other); }

std::shared_ptr<Formattable> StatusMessage::getFormattableDescription() const
{
    if (mDescription) return mDescription;
    return std::make_shared<StringFormattable>(std::string());
}

bool StatusMessage::isSameMessage(StatusMessage const& other) const
{
    return mSeverity == other.mSeverity && mType == other.mType;
}

bool StatusMessage::operator==(StatusMessage const& other) const
{
    if (typeid(*this) != typeid(other)) return false;
    return isEqual(other);
}

void to_json(nlohmann::json& json, StatusMessage::Severity const& severity)
{
    int const value = static_cast<int>(severity);
    json = (value >= 0 && value <= 5) ? kSeverityNames[value] : kSeverityNames[0];
}

void from_json(nlohmann::json const& json, StatusMessage::Severity& severity)
{
    if (json.is_string()) {
        std::string const& name = json.get_ref<std::string const&>();
        for (int value = 0; value <= 5; ++value) {
            if (name == kSeverityNames[value]) {
                severity = static_cast<StatusMessage::Severity>(value);
                return;
            }
        }
    }
    // Written with replacement characters: a name with illegal UTF-8 is refused like any other unknown name.
    throw Exceptions::ParameterError("unknown status message severity " +
                                     json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace Nimbrel::SystemCore
