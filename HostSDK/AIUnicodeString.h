// ai::UnicodeString: a host Unicode string owned by this object, over the Unicode String suite
// (sAIUnicodeString). Texts cross the interface in a character encoding; the plug-in uses 1 (UTF-8) throughout.
// Every construction asks the host for a string and throws ai::Error when the suite is missing or the host
// refuses (for example bytes that are not valid UTF-8); the destructor gives the string back and never throws.
#pragma once

#include "HostSDK/AIError.h"
#include "HostSDK/AIUnicodeStringSuite.h"

#include <string>
#include <utility>

namespace ai {

class UnicodeString {
public:
    // The empty string.
    UnicodeString() : UnicodeString(std::string()) {}
    explicit UnicodeString(std::string const& text, AICharacterEncoding encoding = kAIUTF8CharacterEncoding)
    {
        Error::check(Error::require(sAIUnicodeString)
                         .NewString(text.data(), static_cast<ASInt32>(text.size()), encoding, &mRef));
    }
    UnicodeString(UnicodeString const& other)
    {
        Error::check(Error::require(sAIUnicodeString).CopyString(other.mRef, &mRef));
    }
    UnicodeString(UnicodeString&& other) noexcept : mRef(std::exchange(other.mRef, nullptr)) {}
    UnicodeString& operator=(UnicodeString other) noexcept
    {
        std::swap(mRef, other.mRef);
        return *this;
    }
    ~UnicodeString()
    {
        if (mRef != nullptr && sAIUnicodeString != nullptr) sAIUnicodeString->DisposeString(mRef);
    }

    // The text in `encoding`.
    std::string getInStdString(AICharacterEncoding encoding) const
    {
        auto const& suite = Error::require(sAIUnicodeString);
        ASInt32 needed = 0;
        Error::check(suite.GetText(mRef, encoding, nullptr, 0, &needed));
        std::string text(static_cast<std::size_t>(needed), '\0');
        if (needed > 0) Error::check(suite.GetText(mRef, encoding, text.data(), needed, &needed));
        return text;
    }
    std::string as_UTF8() const { return getInStdString(kAIUTF8CharacterEncoding); }

    // The number of UTF-16 units.
    std::size_t length() const
    {
        ASInt32 units = 0;
        Error::check(Error::require(sAIUnicodeString).GetLength(mRef, &units));
        return static_cast<std::size_t>(units);
    }
    bool empty() const { return length() == 0; }

    bool operator==(UnicodeString const& other) const
    {
        ASInt32 order = 0;
        Error::check(Error::require(sAIUnicodeString).Compare(mRef, other.mRef, &order));
        return order == 0;
    }

    // The host handle, for suite calls; valid while this object lives. Null only after a move.
    AIUnicodeStringRef getRef() const { return mRef; }

private:
    AIUnicodeStringRef mRef = nullptr;
};

} // namespace ai
