// The simulated host's Unicode strings ("AI Unicode String Suite"), kept as UTF-16 like a real host's.
// Only encoding 1 (UTF-8) is known; other encodings and bytes that are not valid UTF-8 answer kBadParameterErr.
// Other areas read and make strings through the helpers here (menu texts, alerts, preferences).
#pragma once

#include "HostSDK/ASTypes.h"
#include "HostSim/Host.h"

#include <string>

namespace Nimbrel::HostSim {

class Strings : public Service {
public:
    // The text of a live string as UTF-8; throws HostError(kBadHandleErr) for anything else.
    std::string getUTF8(AIUnicodeStringRef string) const;
    // Replaces the content of a live string; throws HostError(kBadHandleErr) or, for invalid UTF-8,
    // HostError(kBadParameterErr).
    void setUTF8(AIUnicodeStringRef string, std::string const& text);
    // How many strings are live (made and not yet disposed of).
    std::size_t getLiveCount() const { return strings.size(); }

    HandleTable<AIUnicodeStringRef, std::u16string> strings;
};

// UTF-8 to UTF-16; throws HostError(kBadParameterErr) for bytes that are not valid UTF-8.
std::u16string toUTF16(std::string const& text);
std::string toUTF8(std::u16string const& text);

} // namespace Nimbrel::HostSim
