/*
 * Acquires the host suites the plug-in uses, writing each suite into its global pointer. The first
 * SuitesManager acquires gBasicSuites and then gImportSuites; later instances only raise the
 * shared sAcquiredCount, and the last release returns every suite and nulls its pointer.
 * gImportSuites ends at a null-name terminator. When that terminator's version equals
 * kOptionalSuitesMarker, a second null-terminated list of optional suites follows it; these are
 * acquired per instance, can be retried, and their failures are not reported.
 */
#include "AIPluginCore/SuitesManager.h"

#include "AIPluginCore/Logging.h"
#include "HostSDK/SPBasicSuite.h"
#include "HostSDK/SuiteCatalog.h"

#include <cstring>
#include <iterator>

namespace Nimbrel::AIPluginCore {

// Shared by all instances. 0 means nothing is held; each successful acquireSuites adds one and
// each releaseSuites removes one.
ASUInt16 SuitesManager::sAcquiredCount = 0;

namespace {

template <typename Suite>
void const** address(Suite const*& pointer)
{
    // Hands the host the address of a typed global, so AcquireSuite writes the suite straight into
    // that pointer.
    return reinterpret_cast<void const**>(&pointer);
}

// Has no terminator and is walked with range-for. It is acquired before gImportSuites and released
// before them.
ImportSuite gBasicSuites[] = {
    {kSPAccessSuite, kSPAccessSuiteVersion, address(sSPAccess)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, address(sSPPlugins)},
    {kAINotifierSuite, kAINotifierSuiteVersion, address(sAINotifier)},
    {kAIContextSuite, kAIContextSuiteVersion, address(sAIAppContext)},
    {kAIUserSuite, kAIUserSuiteVersion, address(sAIUser)},
    {kAIFilePathSuite, kAIFilePathSuiteVersion, address(sAIFilePath)},
    {kAIFoldersSuite, kAIFoldersSuiteVersion, address(sAIFolders)},
};

// Lists end at a null name, not at a stored count.
bool isTerminator(ImportSuite const& entry) { return entry.name == nullptr; }

ImportSuite* importTerminator()
{
    // A linear walk from the start of gImportSuites. The terminator's version field doubles as the
    // optional-list marker.
    ImportSuite* entry = gImportSuites;
    while (!isTerminator(*entry)) ++entry;
    return entry;
}

bool contains(ImportSuite const* entry, std::string const& name, int version)
{
    // Walks from `entry` to the next terminator, comparing names by content and versions as
    // unsigned.
    for (; !isTerminator(*entry); ++entry)
        if (name == entry->name && static_cast<ASUInt32>(version) == entry->version) return true;
    return false;
}

} // namespace

// Example: IMPORT(AIArtSuite, sAIArt) becomes {kAIArtSuite, kAIArtSuiteVersion, address(sAIArt)}.
#define IMPORT(Suite, pointer) {k##Suite, k##Suite##Version, address(pointer)}
// Ignores its version argument and takes the version from the matching constant: name N gives
// IMPORT(ATENSuite, sN). It adds its own trailing comma.
#define IMPORT_ATE(name, version) IMPORT(ATE##name##Suite, s##name),

ImportSuite gImportSuites[] = {
    IMPORT(AIAnnotatorSuite, sAIAnnotator),
    IMPORT(AIAnnotatorDrawerSuite, sAIAnnotatorDrawer),
    IMPORT(AIApplicationSuite, sAIApplication),
    IMPORT(AIArraySuite, sAIArray),
    IMPORT(AIArtSuite, sAIArt),
    IMPORT(AIArtboardSuite, sAIArtboard),
    IMPORT(AIArtStyleSuite, sAIArtStyle),
    IMPORT(AIArtStyleParserSuite, sAIArtStyleParser),
    IMPORT(AIAssertionSuite, sAIAssertion),
    IMPORT(AIATEPaintSuite, sAIATEPaint),
    IMPORT(AIBlendStyleSuite, sAIBlendStyleSuite),
    IMPORT(AIBlockSuite, sAIBlock),
    IMPORT(AIColorSpaceSuite, sAIColorSpace),
    IMPORT(AICustomColorSuite, sAICustomColor),
    IMPORT(AIDictionarySuite, sAIDictionary),
    IMPORT(AIDictionaryIteratorSuite, sAIDictionaryIterator),
    IMPORT(AIDocumentSuite, sAIDocument),
    IMPORT(AIDocumentListSuite, sAIDocumentList),
    IMPORT(AIDocumentViewSuite, sAIDocumentView),
    IMPORT(AIFileFormatSuite, sAIFileFormat),
    IMPORT(AIFOConversionSuite, sAIFOConversion),
    IMPORT(AIGradientSuite, sAIGradient),
    IMPORT(AILayerSuite, sAILayer),
    IMPORT(AIMenuSuite, sAIMenu),
    IMPORT(AIPathSuite, sAIPath),
    IMPORT(AIPathStyleSuite, sAIPathStyle),
    IMPORT(AIPlacedSuite, sAIPlaced),
    IMPORT(AIPreferenceSuite, sAIPreference),
    IMPORT(AIRasterSuite, sAIRaster),
    IMPORT(AISwatchListSuite, sAISwatchList),
    IMPORT(AITextFrameSuite, sAITextFrame),
    IMPORT(AITimerSuite, sAITimer),
    IMPORT(AIUnicodeStringSuite, sAIUnicodeString),
    IMPORT(SPBlocksSuite, sSPBlocks),
    HOSTSDK_ATE_SUITES(IMPORT_ATE)
    {nullptr, 0, nullptr},
};

#undef IMPORT_ATE
#undef IMPORT

SuitesManager::SuitesManager()
{
    // A failure is stored in mLastError rather than thrown.
    mLastError = acquireSuites();
    ImportSuite* terminator = importTerminator();
    // mImportCount counts the entries before the terminator, excluding the terminator itself.
    mImportCount = static_cast<ASInt32>(terminator - gImportSuites);
    if (ImportSuite* optional = optionalSuites()) {
        while (!isTerminator(optional[mOptionalCount])) ++mOptionalCount;
    }
    // Optional suites are tried only when every required suite was acquired.
    if (mLastError == kNoErr && mOptionalAcquired < mOptionalCount) acquireOptionalSuites();
}

SuitesManager::~SuitesManager() { releaseSuites(); }

// Sets the shared count to 1 whatever its current value.
void SuitesManager::initializeRefCount() const { sAcquiredCount = 1; }

ImportSuite* SuitesManager::optionalSuites()
{
    ImportSuite* terminator = importTerminator();
    // Example: with the terminator at index n and its version equal to kOptionalSuitesMarker, the
    // optional list starts at index n + 1.
    return terminator->version == kOptionalSuitesMarker ? terminator + 1 : nullptr;
}

void SuitesManager::acquireOptionalSuites()
{
    ImportSuite* optional = optionalSuites();
    if (optional == nullptr) return;
    for (ASInt32 i = 0; i < mOptionalCount; ++i) {
        ImportSuite& entry = optional[i];
        // Only entries whose pointer is still null are tried, so calling again picks up just the
        // suites that were missing. Each success raises mOptionalAcquired, and failures are
        // ignored.
        if (entry.suite != nullptr && *entry.suite == nullptr && acquireSuite(entry) == kNoErr) ++mOptionalAcquired;
    }
}

ASErr SuitesManager::acquireSuite(ImportSuite& suite) const
{
    // An entry without a pointer slot counts as success and never reaches the host.
    if (suite.suite == nullptr) return kNoErr;
    return sSPBasic->AcquireSuite(suite.name, static_cast<ASInt32>(suite.version), suite.suite);
}

ASErr SuitesManager::releaseSuite(ImportSuite& suite) const
{
    if (suite.suite == nullptr || *suite.suite == nullptr) return kNoErr;
    // The pointer is nulled even when the host returns an error, so this method never releases the
    // entry twice.
    ASErr const result = sSPBasic->ReleaseSuite(suite.name, static_cast<ASInt32>(suite.version));
    *suite.suite = nullptr;
    return result;
}

// Covers basic and required import suites only; optional suites are checked by
// checkRegisteredOptionalSuite.
bool SuitesManager::checkRegisteredSuite(std::string const& name, int version)
{
    for (ImportSuite const& entry : gBasicSuites)
        if (name == entry.name && static_cast<ASUInt32>(version) == entry.version) return true;
    return contains(gImportSuites, name, version);
}

bool SuitesManager::checkRegisteredOptionalSuite(std::string const& name, int version)
{
    if (checkRegisteredSuite(name, version)) return true;
    ImportSuite const* optional = optionalSuites();
    return optional != nullptr && contains(optional, name, version);
}

ASErr SuitesManager::acquireSuites()
{
    // Another instance already holds the suites, so only the count rises and the host is not
    // called.
    if (sAcquiredCount != 0) {
        ++sAcquiredCount;
        return kNoErr;
    }
    for (ImportSuite const& entry : gBasicSuites) {
        ASErr const result = sSPBasic->AcquireSuite(entry.name, static_cast<ASInt32>(entry.version), entry.suite);
        // Stops at the first failure and returns its code without raising sAcquiredCount.
        if (result != kNoErr) {
            NIMBREL_LOG_DEBUG(getLogger(), "acquire basic suite failed " << entry.name << ", " << entry.version);
            return result;
        }
    }
    for (ImportSuite* entry = gImportSuites; !isTerminator(*entry); ++entry) {
        // Entries without a pointer slot are skipped.
        if (entry->suite == nullptr) continue;
        ASErr const result = sSPBasic->AcquireSuite(entry->name, static_cast<ASInt32>(entry->version), entry->suite);
        if (result != kNoErr) {
            NIMBREL_LOG_DEBUG(getLogger(), "acquire suite failed " << entry->name << ", " << entry->version);
            return result;
        }
    }
    ++sAcquiredCount;
    return kNoErr;
}

ASErr SuitesManager::releaseSuites()
{
    // Suites go back to the host only when this call brings the count to 0.
    --sAcquiredCount;
    if (sAcquiredCount != 0) return kNoErr;
    // Releases the entries in [entry, end) that hold a suite. The first host error stops the walk
    // and is returned, leaving that entry's pointer set.
    auto releaseAll = [](ImportSuite* entry, ImportSuite* end) -> ASErr {
        for (; entry != end; ++entry) {
            if (entry->suite == nullptr || *entry->suite == nullptr) continue;
            ASErr const result = sSPBasic->ReleaseSuite(entry->name, static_cast<ASInt32>(entry->version));
            if (result != kNoErr) return result;
            *entry->suite = nullptr;
        }
        return kNoErr;
    };
    // Basic suites are released first, then the required imports up to the terminator.
    if (ASErr result = releaseAll(std::begin(gBasicSuites), std::end(gBasicSuites))) return result;
    if (ASErr result = releaseAll(gImportSuites, importTerminator())) return result;
    if (ImportSuite* optional = optionalSuites()) {
        // Walks the optional list from its start while mOptionalAcquired is positive. Each visited
        // entry uses up one from that count, whether or not it held a suite.
        for (ImportSuite* entry = optional; mOptionalAcquired > 0 && !isTerminator(*entry); ++entry) {
            --mOptionalAcquired;
            if (entry->suite == nullptr || *entry->suite == nullptr) continue;
            ASErr const result = sSPBasic->ReleaseSuite(entry->name, static_cast<ASInt32>(entry->version));
            if (result != kNoErr) return result;
            *entry->suite = nullptr;
        }
    }
    return kNoErr;
}

} // namespace Nimbrel::AIPluginCore
