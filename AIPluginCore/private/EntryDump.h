// The value part of the debug dumps of dictionaries and arrays (Dictionary::toStream, Array::toStream): one
// writer for both, reading the entry through a reader bound to a key or an index.
#pragma once

#include "AIPluginCore/Array.h"
#include "AIPluginCore/Dictionary.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore::EntryDump {

// The key whose binary data the dictionary dump also writes as text.
inline constexpr char kJobOptionsKey[] = "AI12 Job Options Data";

// Reader: integer(), boolean(), real(), text() (string or Unicode string), dictionary(), array(), binary().
template <typename Reader>
void writeValue(FILE* file, std::string const& indent, AIEntryType type, Reader const& reader, bool inDictionary,
                std::string const& key)
{
    switch (type) {
    case kAIUnknownEntryType: std::fprintf(file, "unknown type"); break;
    case kAIIntegerEntryType: std::fprintf(file, "%d", static_cast<int>(reader.integer())); break;
    case kAIBooleanEntryType: std::fprintf(file, "%s", reader.boolean() ? "true" : "false"); break;
    case kAIRealEntryType: std::fprintf(file, "%f", reader.real()); break;
    case kAIStringEntryType:
    case kAIUnicodeStringEntryType: std::fprintf(file, "%s", reader.text(type).c_str()); break;
    case kAIDictionaryEntryType:
        std::fprintf(file, "{\n");
        reader.dictionary().toStream(file, indent + "  ");
        std::fprintf(file, "%s}\n", indent.c_str());
        break;
    case kAIArrayEntryType:
        std::fprintf(file, "[\n");
        reader.array().toStream(file, indent + "  ");
        std::fprintf(file, "%s]\n", indent.c_str());
        break;
    case kAIBinaryEntryType: {
        std::vector<std::uint8_t> const data = reader.binary();
        std::fprintf(file, "binary: size %d", static_cast<int>(data.size()));
        if (inDictionary && key == kJobOptionsKey) {
            // As text up to the first zero byte or the end of the data, never beyond it.
            std::size_t length = 0;
            while (length < data.size() && data[length] != 0) ++length;
            std::fprintf(file, "[[[[[[[[[[%.*s]]]]]]]]]]", static_cast<int>(length),
                         reinterpret_cast<char const*>(data.data()));
        }
        break;
    }
    case kAIUniqueIDEntryType:
        if (inDictionary) {
            std::fprintf(file, "-- UUID --");
            break;
        }
        [[fallthrough]];
    default:
        if (inDictionary) std::fprintf(file, "unsupported type %d", static_cast<int>(type));
        else std::fprintf(file, "unsupported type");
        break;
    }
}

} // namespace Nimbrel::AIPluginCore::EntryDump
