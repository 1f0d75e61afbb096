/*
 * Implements the Unicode string suite over a handle table of UTF-16 strings held by the host's
 * Strings service. Every suite function runs inside Host::call under the suite and function name.
 * Each looks up its handle, answering kBadHandleErr for unknown handles and kBadParameterErr for
 * null outputs or any encoding but UTF-8. Text enters and leaves as UTF-8 but is stored as UTF-16,
 * so GetLength and Compare work on UTF-16 units while GetText measures UTF-8 bytes. install
 * registers the function table as the suite's implementation.
 */
#include "HostSim/Strings.h"

#include "HostSDK/AIUnicodeStringSuite.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/UTFSupport.h"

#include <cstring>

namespace Nimbrel::HostSim {

std::u16string toUTF16(std::string const& text)
{
    try {
        // The conversion goes through std::wstring and is copied unit by unit into a u16string;
        // invalid UTF-8 surfaces as a BaseException and is reported as kBadParameterErr.
        std::wstring const wide = SystemCore::UTFSupport::UTF8ToUTF16(text);
        return std::u16string(wide.begin(), wide.end());
    } catch (SystemCore::Exceptions::BaseException const&) {
        throw HostError(kBadParameterErr);
    }
}

std::string toUTF8(std::u16string const& text)
{
    // No catch here: anything UTF16ToUTF8 throws passes to the caller.
    return SystemCore::UTFSupport::UTF16ToUTF8(std::wstring(text.begin(), text.end()));
}

std::string Strings::getUTF8(AIUnicodeStringRef string) const
{
    auto const* value = strings.find(string);
    if (value == nullptr) throw HostError(kBadHandleErr);
    return toUTF8(*value);
}

void Strings::setUTF8(AIUnicodeStringRef string, std::string const& text)
{
    auto* value = strings.find(string);
    if (value == nullptr) throw HostError(kBadHandleErr);
    *value = toUTF16(text);
}

namespace {

constexpr char const* kSuite = kAIUnicodeStringSuite;

// The bytes of a text argument: `length` bytes, or up to the NUL when `length` is negative.
std::string textArgument(char const* text, ASInt32 length, AICharacterEncoding encoding)
{
    if (encoding != kAIUTF8CharacterEncoding) throw HostError(kBadParameterErr);
    if (text == nullptr) {
        // A null pointer with zero or negative length means empty text; a null pointer with a
        // positive length is refused.
        if (length > 0) throw HostError(kBadParameterErr);
        return std::string();
    }
    // For example "abc" with length -1 gives "abc" and with length 2 gives "ab"; an explicit
    // length keeps any embedded NUL bytes.
    return length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
}

ASErr NewString(char const* text, ASInt32 length, AICharacterEncoding encoding, AIUnicodeStringRef* string)
{
    return Host::call(kSuite, "NewString", [&](Host& host) -> ASErr {
        // The output is checked before anything is added, so a refused call creates no handle.
        if (string == nullptr) return kBadParameterErr;
        *string = host.service<Strings>().strings.add(toUTF16(textArgument(text, length, encoding)));
        return kNoErr;
    });
}

ASErr CopyString(AIUnicodeStringRef source, AIUnicodeStringRef* string)
{
    return Host::call(kSuite, "CopyString", [&](Host& host) -> ASErr {
        auto& strings = host.service<Strings>().strings;
        auto const* value = strings.find(source);
        // The source handle is checked before the output pointer, so a bad handle wins over a null
        // output.
        if (value == nullptr) return kBadHandleErr;
        if (string == nullptr) return kBadParameterErr;
        // The new handle gets its own copy; later SetText on either handle leaves the other
        // unchanged.
        std::u16string copy = *value;
        *string = strings.add(std::move(copy));
        return kNoErr;
    });
}

ASErr DisposeString(AIUnicodeStringRef string)
{
    return Host::call(kSuite, "DisposeString", [&](Host& host) -> ASErr {
        // remove reports whether the handle existed, so disposing the same handle twice answers
        // kBadHandleErr the second time.
        return host.service<Strings>().strings.remove(string) ? kNoErr : kBadHandleErr;
    });
}

ASErr SetText(AIUnicodeStringRef string, char const* text, ASInt32 length, AICharacterEncoding encoding)
{
    return Host::call(kSuite, "SetText", [&](Host& host) -> ASErr {
        host.service<Strings>().setUTF8(string, textArgument(text, length, encoding));
        return kNoErr;
    });
}

ASErr GetLength(AIUnicodeStringRef string, ASInt32* utf16Units)
{
    return Host::call(kSuite, "GetLength", [&](Host& host) -> ASErr {
        auto const* value = host.service<Strings>().strings.find(string);
        if (value == nullptr) return kBadHandleErr;
        if (utf16Units == nullptr) return kBadParameterErr;
        *utf16Units = static_cast<ASInt32>(value->size());
        return kNoErr;
    });
}

// With a null buffer only `needed` is answered; a buffer too small answers kBadParameterErr with `needed` set.
ASErr GetText(AIUnicodeStringRef string, AICharacterEncoding encoding, char* buffer, ASInt32 bufferSize,
              ASInt32* needed)
{
    return Host::call(kSuite, "GetText", [&](Host& host) -> ASErr {
        // The handle is resolved first, so an unknown handle answers kBadHandleErr even when the
        // encoding or `needed` is also wrong.
        std::string const text = host.service<Strings>().getUTF8(string);
        if (encoding != kAIUTF8CharacterEncoding || needed == nullptr) return kBadParameterErr;
        *needed = static_cast<ASInt32>(text.size());
        if (buffer == nullptr) return kNoErr;
        // A buffer of exactly `needed` bytes is enough.
        if (bufferSize < *needed) return kBadParameterErr;
        std::memcpy(buffer, text.data(), text.size());
        return kNoErr;
    });
}

ASErr Compare(AIUnicodeStringRef first, AIUnicodeStringRef second, ASInt32* order)
{
    return Host::call(kSuite, "Compare", [&](Host& host) -> ASErr {
        auto& strings = host.service<Strings>().strings;
        auto const* a = strings.find(first);
        auto const* b = strings.find(second);
        if (a == nullptr || b == nullptr) return kBadHandleErr;
        if (order == nullptr) return kBadParameterErr;
        // The comparison is by UTF-16 code units in order, narrowed to -1, 0 or 1.
        int const compared = a->compare(*b);
        *order = compared < 0 ? -1 : (compared > 0 ? 1 : 0);
        return kNoErr;
    });
}

// Entries follow the member order of AIUnicodeStringSuite.
AIUnicodeStringSuite const kTable = {NewString, CopyString, DisposeString, SetText, GetLength, GetText, Compare};

void install(Host& host) { host.suites().add(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion, &kTable); }
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
