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

// A PDF text string decoded to UTF-8: UTF-16BE with byte-order mark, UTF-8 with byte-order mark, else
// PDFDocEncoding.
std::string decodeTextString(std::string const& bytes);

// Other readings of a text string that some producers write against the rules, each as UTF-8 and different
// from decodeTextString's: UTF-16LE behind an FF FE mark, UTF-8 without a byte-order mark, and either reading
// without the NUL characters a C program left at its end. Empty for a string written by the rules.
std::vector<std::string> lenientTextStringReadings(std::string const& bytes);

} // namespace Nimbrel::Kelvorn::PdfSyntax
