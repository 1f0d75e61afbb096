/*
 * Normalizes UTF-8 text to form C or D through ICU by decoding it into a UnicodeString,
 * normalizing that and encoding the result back to UTF-8.
 */
#include "SystemCore/private/UnicodeNormalization.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace Nimbrel::SystemCore::UnicodeNormalization {

bool normalize(std::string const& text, Form form, std::string& result)
{
    UErrorCode status = U_ZERO_ERROR;
    // kComposed picks NFC and any other form picks NFD.
    icu::Normalizer2 const* normalizer = form == Form::kComposed ? icu::Normalizer2::getNFCInstance(status)
                                                                 : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || normalizer == nullptr) return false;
    icu::UnicodeString const source = icu::UnicodeString::fromUTF8(text);
    icu::UnicodeString const normalized = normalizer->normalize(source, status);
    if (U_FAILURE(status)) return false;
    std::string converted;
    normalized.toUTF8String(converted);
    // Assigned only after every step has succeeded, so a failure leaves the caller's string as it
    // was.
    result = std::move(converted);
    return true;
}

} // namespace Nimbrel::SystemCore::UnicodeNormalization
