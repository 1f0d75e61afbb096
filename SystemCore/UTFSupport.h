// Conversions between UTF-8 text (the system's own form, in std::string) and wide strings, repair and
// truncation of UTF-8 on character boundaries, and Unicode normalization of names.
// Wide strings hold one UTF-16 unit per wchar_t (the UTF16 functions) or one code point per wchar_t
// (the UTF32 and Wide functions). Every conversion but UTF16ToUTF8Replacing is strict: illegal input throws
// Exceptions::IllegalData and nothing is returned. An empty input gives an empty output.
#pragma once

#include <cstddef>
#include <string>

namespace Nimbrel::SystemCore::UTFSupport {

// ---- Conversions ----

// One UTF-16 unit per wchar_t; characters above U+FFFF become a surrogate pair. Illegal UTF-8 (overlong
// forms, encoded surrogates, values above U+10FFFF) or a sequence cut off at the end throws IllegalData.
std::wstring UTF8ToUTF16(std::string const& text);
// Reads each wchar_t as one UTF-16 unit. An unpaired surrogate, or a wchar_t outside 0..0xFFFF (a
// character that was not written as a surrogate pair), throws IllegalData.
std::string UTF16ToUTF8(std::wstring const& text);
// The same, but as the Unicode standard converts ill-formed text: each unit that is no part of a character (an
// unpaired surrogate, a wchar_t outside 0..0xFFFF) becomes U+FFFD. Never throws.
std::string UTF16ToUTF8Replacing(std::wstring const& text);
// One code point per wchar_t. Illegal or cut-off UTF-8 throws IllegalData.
std::wstring UTF8ToUTF32(std::string const& text);
// A surrogate code point (U+D800 to U+DFFF), a negative value or one above U+10FFFF throws IllegalData.
std::string UTF32ToUTF8(std::wstring const& text);
// The same as UTF8ToUTF32; the form the rest of the system uses.
std::wstring UTF8ToWide(std::string const& text);
// The same as UTF32ToUTF8; the form the rest of the system uses.
std::string wideToUTF8(std::wstring const& text);

// ---- Character boundaries ----

// The length the first byte announces (1 to 6, see ConvertUTF.h); never checks legality.
// `text` must point at a readable byte (a C string's terminating zero gives 1).
std::size_t getUTF8CharacterSequenceLength(char const* text);
// The same for the first byte of `text`; 1 for the empty string.
std::size_t getUTF8CharacterSequenceLength(std::string const& text);

// Whether every byte of `text` belongs to a legal UTF-8 sequence (the empty text is valid). Never throws.
bool isValidUTF8(std::string const& text);

// Keeps every legal character of `text` and writes `replacement` once for each run of illegal bytes.
// An illegal sequence is skipped by its maximal ill-formed part only, so the valid characters right after
// it are kept ("\xE9" "ab" gives "?ab"). A sequence cut off by the end of the text, after legal text or
// at the start, is dropped; it gets a replacement only when it ends a run of illegal bytes. Never throws.
std::string replaceIllegalUTF8Characters(std::string const& text, std::string const& replacement);

// Keeps every legal character of `text` and writes `replacement` for each ill-formed sequence, taken by its
// maximal ill-formed part as in replaceIllegalUTF8Characters; a sequence cut off by the end of the text is one
// more ("\xFF\xFE" "b" gives "??b" where replaceIllegalUTF8Characters gives "?b"; "a\xE2\x82" gives "a?").
// Never throws.
std::string replaceEachIllegalUTF8Sequence(std::string const& text, std::string const& replacement);

// `text` with each control character but the tab written as an escape, so that a text from outside always
// stays on its line and never acts on a terminal: "\n" and "\r" for line feed and carriage return, "\xHH" for
// the other characters U+0000 to U+001F and for U+007F, "\u0080" to "\u009F" for the C1 characters. Every other
// byte, one that is not UTF-8 included, is kept. Never throws but for memory.
std::string escapeControlCharacters(std::string const& text);

// `text` cut to at most `maxBytes` bytes without ending inside a character: unchanged when it is short
// enough, else up to the end of the last legal character that fits; empty when none fits. Never throws.
std::string truncate(std::string const& text, std::size_t maxBytes);

// ---- Normalization ----

// Unicode normalization form C (composed). An all-ASCII text is returned as it is without further work.
// UTF-8 text that is not valid UTF-8 is returned unchanged. The wide forms go through UTF-8 and throw
// IllegalData for a wchar_t that is not a Unicode scalar value.
std::string makePreComposed(std::string const& text);
std::wstring makePreComposed(std::wstring const& text);
// Unicode normalization form D (decomposed); otherwise as makePreComposed.
std::string makeDecomposed(std::string const& text);
std::wstring makeDecomposed(std::wstring const& text);

} // namespace Nimbrel::SystemCore::UTFSupport
