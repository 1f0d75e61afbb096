/*
 * Wraps one host document handle and answers queries about it through the host suites. Those
 * suites act on the host's current document, so most calls first check that this handle is the
 * front one. When it is not, they fall back to cached values or empty results. The file path, the
 * POSIX path and the modified flag are cached in members that reads refresh: cacheCurrentFile,
 * isModified and syncIfCurrentDocument. Opening goes through one helper that picks the
 * document-list entry, and closing clears the handle. An unreadable processing step is logged once
 * per layer name and then passed to unreadableProcessingStepFound.
 */
#include "AIPluginCore/Document.h"

#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/PaintStyle.h"
#include "AIPluginCore/Utilities.h"
#include "SystemCore/RandomUUID.h"
#include "HostSDK/AIArtboards.h"
#include "HostSDK/AIDocumentListSuite.h"
#include "HostSDK/AIDocumentSuite.h"
#include "HostSDK/AILayerSuite.h"

#include <log4cxx/logger.h>

namespace Nimbrel::AIPluginCore {

namespace {

// The host's current document, or null when it cannot say.
AIDocumentHandle currentDocument()
{
    AIDocumentHandle current = nullptr;
    // Any host error maps to null. checkIfCurrentDocument rejects a null current, so no Document
    // matches when the host cannot say.
    if (sAIDocument->GetDocument(&current) != kNoErr) return nullptr;
    return current;
}

// The file of the current document, as a native path and as the host's POSIX path byte for byte (where the
// native path may be invalid); false when the host fails.
bool currentFile(SystemCore::OSFilePath& path, std::string& posixPath)
{
    // The specification call reports errors by code and the conversions by throwing ai::Error. The
    // outer catch turns a throw outside the inner try into false.
    try {
        ai::FilePath file;
        if (sAIDocument->GetDocumentFileSpecification(file.getRef()) != kNoErr) return false;
        // The POSIX path is converted first so that a failure of the native conversion can be
        // judged by it.
        posixPath = Utilities().convertAIFilePathToPOSIXPath(file);
        try {
            path = Utilities().convertAIFilePathToOSFilePath(file);
        } catch (ai::Error const&) {
            // The native conversion may fail on its own. While the POSIX path is non-empty, the
            // file is still reported with an empty native path, so callers can match by the POSIX
            // path alone, as writeOnDiskComplete does.
            if (posixPath.empty()) return false;
            path = SystemCore::OSFilePath();
        }
        return true;
    } catch (ai::Error const&) {
        return false;
    }
}

// `entry` is a pointer to a member of the document-list suite, so Open and OpenTemporary share the
// path conversion, the call and the error handling. The call passes an unknown colour model, no
// dialog and false as the fourth argument.
DocumentPtr open(ASErr (*AIDocumentListSuite::*entry)(AIFilePathRef, AIColorModel, AIDialogStatus, ASBoolean,
                                                      AIDocumentHandle*),
                 Plugin& plugin, SystemCore::OSFilePath const& path)
{
    try {
        ai::FilePath const file = Utilities().convertOSFilePathToAIFilePath(path);
        AIDocumentHandle document = nullptr;
        // A host error gives null rather than a Document with a null handle.
        if ((sAIDocumentList->*entry)(file.getRef(), kAIUnknownColorModel, kAIDialogNone, false, &document) != kNoErr)
            return nullptr;
        // The new Document is not added to a tracker here.
        // DocumentTracker::getDocument(DocumentPtr) is one way to add it.
        return std::make_shared<Document>(plugin, document);
    } catch (ai::Error const&) {
        return nullptr;
    }
}

} // namespace

// Shared by the artboard getters. `value` is a const member called on a fresh ai::ArtboardList for
// the current document. The result is 0 when this is not the front document (logged under
// operationName) or when the list throws.
unsigned Document::artboardListValue(char const* operationName, ASInt32 (ai::ArtboardList::*value)() const) const
{
    if (!checkIfCurrentDocument(operationName, true)) return 0;
    try {
        return static_cast<unsigned>((ai::ArtboardList().*value)());
    } catch (ai::Error const&) {
        return 0;
    }
}

Document::Document(Plugin& plugin) : mPlugin(plugin) {}

Document::Document(Plugin& plugin, AIDocumentHandle const& document) : mPlugin(plugin), mDocument(document) {}

Document::~Document() = default;

// True only when the host names a non-null current document equal to this handle. Logging is
// optional so that polling callers stay quiet.
bool Document::checkIfCurrentDocument(std::string const& operationName, bool logIfNot) const
{
    AIDocumentHandle const current = currentDocument();
    if (current != nullptr && current == mDocument) return true;
    if (logIfNot) NIMBREL_LOG_ERROR(getLogger(), operationName << " called when this is not the front document");
    return false;
}

std::string Document::getID() const
{
    // The ID is made on first request and kept for this object's life. Each Document object gets
    // its own random ID, so two objects wrapping one handle have different IDs.
    if (mID.empty()) mID = SystemCore::makeRandomUUID();
    return mID;
}

// ---- File and modified state

bool Document::cacheCurrentFile() const
{
    // When this is not the front document, the cache is kept and true is returned, so the getters
    // give the last path seen while it was current. False comes only from a host failure for the
    // front document, and the getters then return empty.
    if (!checkIfCurrentDocument("getFilePath", false)) return true;
    SystemCore::OSFilePath path;
    std::string posixPath;
    if (!currentFile(path, posixPath)) return false;
    mFilePath = path;
    mPOSIXFilePath = posixPath;
    return true;
}

SystemCore::OSFilePath Document::getFilePath() const
{
    return cacheCurrentFile() ? mFilePath : SystemCore::OSFilePath();
}

std::string Document::getPOSIXFilePath() const
{
    return cacheCurrentFile() ? mPOSIXFilePath : std::string();
}

bool Document::isModified() const
{
    // When this is not current, the cached flag is returned. On a host error the result is true
    // and the cache is left untouched, so an unknown state reads as modified.
    if (!checkIfCurrentDocument("isModified", false)) return mModified;
    ASBoolean modified = true;
    if (sAIDocument->GetDocumentModified(&modified) != kNoErr) return true;
    mModified = modified != 0;
    return mModified;
}

bool Document::markModified()
{
    // The flag is set before the check so a background document still remembers it. The host flag
    // can only be set while this document is current.
    mModified = true;
    if (!checkIfCurrentDocument("markModified", true)) return false;
    return sAIDocument->SetDocumentModified(true) == kNoErr;
}

// Refreshes both caches from the host and reports whether either changed; the tracker calls its
// changed callback on true. A failed file query leaves the paths alone, and a failed modified
// query leaves the flag alone. Example: the same path with the host saying modified while
// mModified is false gives true.
bool Document::syncIfCurrentDocument()
{
    if (!checkIfCurrentDocument("syncIfCurrentDocument", false)) return false;
    bool changed = false;
    SystemCore::OSFilePath path;
    std::string posixPath;
    if (currentFile(path, posixPath) && (path != mFilePath || posixPath != mPOSIXFilePath)) {
        mFilePath = path;
        mPOSIXFilePath = posixPath;
        changed = true;
    }
    ASBoolean modified = true;
    if (sAIDocument->GetDocumentModified(&modified) == kNoErr && (modified != 0) != mModified) {
        mModified = modified != 0;
        changed = true;
    }
    return changed;
}

// ---- Current-document reads

Dictionary Document::getRecordedDictionary()
{
    AIDictionaryRef dictionary = nullptr;
    // Each failure gives a default Dictionary: not the front document (logged), a host error, or a
    // null reference.
    if (checkIfCurrentDocument("getRecordedDictionary", true) && sAIDocument->GetDictionary(&dictionary) == kNoErr &&
        dictionary != nullptr)
        return Dictionary(dictionary);
    return Dictionary();
}

Dictionary Document::getNonRecordedDictionary()
{
    AIDictionaryRef dictionary = nullptr;
    if (checkIfCurrentDocument("getNonRecordedDictionary", true) &&
        sAIDocument->GetNonRecordedDictionary(&dictionary) == kNoErr && dictionary != nullptr)
        return Dictionary(dictionary);
    return Dictionary();
}

void Document::getBounds(double& x1, double& y1, double& x2, double& y2)
{
    // Zeroed so that a failed query yields bounds of zero size. The origin is always (0, 0), and
    // width and height are scaled by kPointsToMillimetres.
    AIDocumentSetup setup{0, 0};
    if (sAIDocument->GetDocumentSetup(&setup) != kNoErr) setup = AIDocumentSetup{0, 0};
    x1 = 0;
    y1 = 0;
    x2 = setup.width * kPointsToMillimetres;
    y2 = setup.height * kPointsToMillimetres;
}

unsigned Document::getNrOfArtboards()
{
    return artboardListValue("getNrOfArtboards", &ai::ArtboardList::getCount);
}

unsigned Document::getActiveArtboardIndex()
{
    return artboardListValue("getActiveArtboardIndex", &ai::ArtboardList::getActiveIndex);
}

// ---- Layers

std::vector<LayerPtr> Document::getLayers(DocumentPtr& self) const
{
    // Layers are wrapped in index order 0 to count-1, each given `self`. Any failing GetNthLayer
    // drops the whole result rather than returning part of it.
    if (!checkIfCurrentDocument("getLayers", true)) return {};
    ASInt32 count = 0;
    if (sAILayer->CountLayers(&count) != kNoErr || count < 1) return {};
    std::vector<LayerPtr> layers;
    for (ASInt32 index = 0; index < count; ++index) {
        AILayerHandle layer = nullptr;
        if (sAILayer->GetNthLayer(index, &layer) != kNoErr) return {};
        layers.push_back(std::make_shared<Layer>(self, layer));
    }
    return layers;
}

LayerPtr Document::getLayerByName(DocumentPtr& self, std::string const& name) const
{
    // Delegates to Layer's static look-up with `self`; no state of this object is read here.
    return Layer::getLayerByName(self, name);
}

// Both layer hooks do nothing here.
void Document::layersMayHaveChanged() {}

void Document::layerReplaced(AILayerHandle, AILayerHandle) {}

// ---- Opening, saving, closing

DocumentPtr Document::openDocument(Plugin& plugin, SystemCore::OSFilePath const& path)
{
    return open(&AIDocumentListSuite::Open, plugin, path);
}

DocumentPtr Document::openTemporaryDocument(Plugin& plugin, SystemCore::OSFilePath const& path)
{
    return open(&AIDocumentListSuite::OpenTemporary, plugin, path);
}

// Save, close and activate pass the stored handle directly instead of relying on the front
// document, so they skip the current-document check.
bool Document::save() { return sAIDocumentList->Save(mDocument) == kNoErr; }

bool Document::close()
{
    if (sAIDocumentList->Close(mDocument) != kNoErr) return false;
    // Cleared only on success. Afterwards checkIfCurrentDocument cannot succeed for this object.
    mDocument = nullptr;
    return true;
}

bool Document::closeAndDiscardChanges()
{
    AIDocumentHandle current = nullptr;
    if (sAIDocument->GetDocument(&current) != kNoErr) return false;
    // Activates this document first when it is not current, because SetDocumentModified acts on
    // the current document. The host flag is then cleared before closing. Any failing step returns
    // false, possibly with this document left active.
    if (current != mDocument && sAIDocumentList->Activate(mDocument, true) != kNoErr) return false;
    if (sAIDocument->SetDocumentModified(false) != kNoErr) return false;
    return close();
}

bool Document::activate() { return sAIDocumentList->Activate(mDocument, true) == kNoErr; }

void Document::noteUnreadableProcessingStep(std::string const& layerName, std::string const& problem)
{
    // The set keeps every name reported, so each layer name is warned about and passed on only
    // once per Document object, however often it is read.
    if (!mUnreadableStepLayers.insert(layerName).second) return;
    NIMBREL_LOG_WARN(getLogger(), "the processing step of layer \"" << layerName << "\" cannot be read (" << problem
                                                                      << "); the layer counts as one without a step");
    unreadableProcessingStepFound(layerName);
}

void Document::unreadableProcessingStepFound(std::string const& /*layerName*/) {}

} // namespace Nimbrel::AIPluginCore
