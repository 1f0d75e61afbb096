// PDF object syntax as this tool writes it: names escaped with #xx, strings as literal or hex strings,
// references as "n g R", and the decoding of PDF text strings. qpdf parses; we serialise ourselves so that
// every byte we append is one we chose.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <string>
#include <vector>

namespace Nimbrel::Kelvorn::PdfSyntax {

// Encrypts the bytes of one string of the object being written; empty when strings are written as they are.
using StringEncrypter = std::function<std::string(std::string const&)>;

// True when `name` (without the slash) can be written as a PDF name: it is not empty of meaning and holds no NUL.
bool isWritableName(std::string const& name);

// "/" followed by `name`, every byte outside the regular printable characters (and "#") written as #xx.
// Throws PdfUpdateError for a name holding NUL.
std::string name(std::string const& name);

// A string object for `bytes`: a literal string when the bytes are mostly printable, else a hex string.
std::string string(std::string const& bytes);

// Appends the syntax of a direct object to `out`; indirect objects inside are written as references.
// Strings go through `encrypt` when it is set. Throws PdfUpdateError for objects that have no syntax.
void appendObject(std::string& out, QPDFObjectHandle object, StringEncrypter const& encrypt);

// A PDF text string decoded to UTF-8: UTF-16BE behind its byte-order mark, else PDFDocEncoding. UTF-8 behind
// its byte-order mark only when `utf8Allowed` (files of PDF 2.0 and later): in an older file those bytes are the
// PDFDocEncoding text "\u00ef\u00bb\u00bf..." of a name of its own.
// UTF-16BE: language escapes (ESC, two letters, optionally two more, ESC) are removed; each unpaired surrogate
// and a dangling last byte read as U+FFFD, as a byte that PDFDocEncoding leaves undefined does. A UTF-16BE text
// with an ESC that starts no such escape has no reading: its own bytes are returned, which are no UTF-8 (they
// begin with FE FF) and so equal no text that is.
std::string decodeTextString(std::string const& bytes, bool utf8Allowed);

// Whether a file of this header version (qpdf's "1.7", "2.0") and catalog /Version (a name without the slash,
// empty when absent) holds PDF 2.0 text strings, which may be UTF-8.
bool allowsUTF8TextStrings(std::string const& headerVersion, std::string const& catalogVersion);

} // namespace Nimbrel::Kelvorn::PdfSyntax
