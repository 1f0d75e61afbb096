/*
 * Loads XLIFF translation files into a localizer table with the expat streaming parser. The
 * element handlers keep the current element path as a slash-separated string in a Tracker, take
 * each trans-unit's key from its resname attribute or else its id, and collect the text of its
 * source and target children. When a trans-unit closes, its target, or its source when the target
 * is empty, is merged into the table with the file's quality index. registerDefaultLocalizers adds
 * this localizer to a manager.
 */
#include "SystemCore/XLIFFLocalizer.h"

#include "SystemCore/LocalizationManager.h"
#include "SystemCore/Logging.h"
#include "SystemCore/private/DefaultLocalizers.h"
#include "SystemCore/OSFilePath.h"

#include <expat.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace Nimbrel::SystemCore::Localizers {
namespace {

constexpr char kUnitPath[] = "/xliff/file/body/trans-unit";
constexpr char kSourcePath[] = "/xliff/file/body/trans-unit/source";
constexpr char kTargetPath[] = "/xliff/file/body/trans-unit/target";
constexpr std::size_t kBlockSize = 1024;

log4cxx::LoggerPtr logger() { return SystemCore::getLogger("localization"); }

// The parse state of one file.
struct Tracker {
    // Grows by "/" and the name on each start tag and shrinks on each end tag, e.g.
    // "/xliff/file/body/trans-unit/source".
    std::string path;
    std::string key;
    std::string source;
    std::string target;
    BaseLocalizer::Table* texts;
    unsigned int qualityIndex;
};

bool getAttribute(char const* name, std::string& value, XML_Char const** attributes)
{
    // expat passes attributes as a null-terminated array of name and value pairs, hence the step
    // of two.
    for (auto attribute = attributes; attribute[0]; attribute += 2) {
        if (std::strcmp(attribute[0], name) == 0) {
            value = attribute[1];
            return true;
        }
    }
    return false;
}

void XMLCALL startElement(void* userData, XML_Char const* name, XML_Char const** attributes)
{
    auto& tracker = *static_cast<Tracker*>(userData);
    tracker.path += "/";
    tracker.path += name;
    // A unit with neither attribute keeps the key cleared by the previous unit's end, so it is
    // skipped.
    if (tracker.path == kUnitPath && !getAttribute("resname", tracker.key, attributes))
        getAttribute("id", tracker.key, attributes);
}

void XMLCALL endElement(void* userData, XML_Char const*)
{
    auto& tracker = *static_cast<Tracker*>(userData);
    if (tracker.path == kUnitPath) {
        // A unit is merged only with a key and some text; both texts empty leaves the table
        // unchanged.
        if (!tracker.key.empty() && (!tracker.source.empty() || !tracker.target.empty()))
            BaseLocalizer::mergeText(*tracker.texts, tracker.key,
                                     tracker.target.empty() ? tracker.source : tracker.target, tracker.qualityIndex);
        tracker.key.clear();
        tracker.source.clear();
        tracker.target.clear();
    }
    // The start handler always added a "/", so rfind never fails for a balanced element.
    tracker.path.erase(tracker.path.rfind('/'));
}

void XMLCALL characterData(void* userData, XML_Char const* data, int length)
{
    auto& tracker = *static_cast<Tracker*>(userData);
    // expat may split one text into several calls, so the text is appended; text inside a child of
    // source or target has a longer path and is not collected.
    if (tracker.path == kSourcePath)
        tracker.source.append(data, static_cast<std::size_t>(length));
    else if (tracker.path == kTargetPath)
        tracker.target.append(data, static_cast<std::size_t>(length));
}

} // namespace

XLIFFLocalizer::XLIFFLocalizer() = default;

XLIFFLocalizer::~XLIFFLocalizer() = default;

std::string XLIFFLocalizer::getType() const { return kType; }

std::string XLIFFLocalizer::getLocalizedFileExtension() const { return ".xliff"; }

bool XLIFFLocalizer::loadLocalizedFile(std::string const& file, Table& texts, std::vector<std::string> const&,
                                       unsigned long qualityIndex)
{
    // A regular file only: a FIFO would keep the reader waiting.
    struct stat status {};
    // Returns false, loading nothing, for a missing path, a directory, a device or a FIFO.
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!stream) return false;
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser) return false;
    Tracker tracker{{}, {}, {}, {}, &texts, static_cast<unsigned int>(qualityIndex)};
    XML_SetUserData(parser.get(), &tracker);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetCharacterDataHandler(parser.get(), characterData);

    char buffer[kBlockSize];
    for (;;) {
        // Example for a 2500-byte file: reads of 1024, 1024 and 452 bytes, the last one short and
        // so marked final.
        std::size_t const length = std::fread(buffer, 1, sizeof buffer, stream.get());
        // A short read is either end of file or an error; only an error abandons the file with
        // false.
        if (length < sizeof buffer && std::ferror(stream.get())) return false;
        bool const final = length < sizeof buffer;
        if (XML_Parse(parser.get(), buffer, static_cast<int>(length), final) == XML_STATUS_ERROR) {
            // What was complete before the error stays.
            NIMBREL_LOG_WARN(logger(), "XLIFF file " << file << ", line "
                                                 << XML_GetCurrentLineNumber(parser.get()) << ": "
                                                 << XML_ErrorString(XML_GetErrorCode(parser.get())));
            // Units merged before the error stay in the table, and the file still counts as
            // loaded.
            return true;
        }
        if (final) return true;
    }
}

} // namespace Nimbrel::SystemCore::Localizers

namespace Nimbrel::SystemCore {

void registerDefaultLocalizers(LocalizationManager& manager)
{
    // The second argument's meaning depends on addLocalizer.
    manager.addLocalizer(std::make_unique<Localizers::XLIFFLocalizer>(), false);
}

} // namespace Nimbrel::SystemCore
