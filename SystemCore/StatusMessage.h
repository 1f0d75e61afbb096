// A problem or event the user should see: a severity, a type string that identifies the message, and a
// formattable description (may be null; it then formats as "").
// Not copyable: shared as StatusMessagePtr, copied with clone() (the copy shares the description).
#pragma once

#include "SystemCore/Formattable.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Nimbrel::SystemCore {

class StatusMessage {
public:
    // Lower is graver. JSON names: "fatal", "severe", "error", "warning", "info", "verbose".
    enum Severity : int32_t {
        kFatal = 0,
        kSevere = 1,
        kError = 2,
        kWarning = 3,
        kInfo = 4,
        kVerbose = 5,
    };

    StatusMessage(Severity severity, std::string const& type, std::shared_ptr<Formattable> description);
    virtual ~StatusMessage() = default;
    StatusMessage(StatusMessage const&) = delete;
    StatusMessage& operator=(StatusMessage const&) = delete;

    // Same severity and type, sharing the description; owned by the caller.
    virtual StatusMessage* clone() const;
    // The description's text; "" when there is none.
    virtual std::string getDescription() const;
    // Same severity and type; the description is not compared.
    virtual bool isEqual(StatusMessage const& other) const;

    Severity getSeverity() const { return mSeverity; }
    std::string getType() const { return mType; }
    // The description; a new empty StringFormattable when there is none.
    std::shared_ptr<Formattable> getFormattableDescription() const;
    // Same severity and type (not virtual).
    bool isSameMessage(StatusMessage const& other) const;
    // False when the dynamic types differ, else isEqual(other).
    bool operator==(StatusMessage const& other) const;
    bool operator!=(StatusMessage const& other) const { return !(*this == other); }

private:
    Severity mSeverity;
    std::string mType;
    std::shared_ptr<Formattable> mDescription;
};

using StatusMessagePtr = std::shared_ptr<StatusMessage>;

// The JSON name of a severity; a value outside 0..5 is written as "fatal".
void to_json(nlohmann::json& json, StatusMessage::Severity const& severity);
// The severity of a JSON name, written exactly; anything else (another string, a name with blanks around it, a
// number, null) reads as kFatal.
void from_json(nlohmann::json const& json, StatusMessage::Severity& severity);

} // namespace Nimbrel::SystemCore
