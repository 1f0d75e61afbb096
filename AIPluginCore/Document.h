// One host document as the plug-in sees it: its host handle, a random document ID by which panels name it,
// and cached copies of its file path and modified flag; the entry to its layers, artboards, dictionaries and
// art walks. Documents always travel as DocumentPtr (shared); layers keep their document alive.
// Most operations act only while this is the host's current (front) document, because the host suites work on
// the current document; called on another document they answer a default (and, where said, log an ERROR).
// Host failures never throw here: the operations answer false, 0, null, an empty list or the cached value.
// Borrows the plug-in, which outlives its documents. Host main thread only.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "SystemCore/OSFilePath.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ai {
class ArtboardList;
}

namespace Nimbrel::AIPluginCore {

class Dictionary;
class Document;
class Layer;
class Plugin;
namespace Visitors {
class ArtVisitor;
}

using DocumentPtr = std::shared_ptr<Document>;
using LayerPtr = std::shared_ptr<Layer>;

class Document {
public:
    // No host document: the handle is null.
    explicit Document(Plugin& plugin);
    Document(Plugin& plugin, AIDocumentHandle const& document);
    virtual ~Document();
    Document(Document const&) = delete;
    Document& operator=(Document const&) = delete;

    AIDocumentHandle getAIDocumentHandle() const { return mDocument; }
    Plugin& getPlugin() const { return mPlugin; }

    // Whether the host reports a current document and it is this one. When not and `logIfNot`, logs at
    // ERROR the operation name followed by " called when this is not the front document".
    bool checkIfCurrentDocument(std::string const& operationName, bool logIfNot) const;
    // The document ID: a random version-4 UUID in lower case (36 characters), made on the first call and
    // never written into the document.
    std::string getID() const;

    // ---- File and modified state
    // While current: the host's file (also cached); empty when the host fails (cache unchanged). Otherwise
    // the cached path.
    SystemCore::OSFilePath getFilePath() const;
    // The same file as the host's POSIX path, byte for byte: also where the item-name rules refuse a name (a ":"
    // or bytes that are not UTF-8) and getFilePath is invalid. Empty for an untitled document or when the host
    // fails. Cached with getFilePath.
    std::string getPOSIXFilePath() const;
    // While current: the host's modified flag (also cached); true when the host fails. Otherwise the cached
    // flag.
    bool isModified() const;
    // The cached flag, without asking the host.
    bool fastIsModified() const { return mModified; }
    // Sets the cached flag only.
    void setModified(bool modified) { mModified = modified; }
    // Marks the document modified: the cached flag, and the host's flag while this is the current document;
    // false when the host refuses it or this is not the current document (then logged at ERROR).
    bool markModified();
    // While current: brings the cached path and flag up to date; true when either changed.
    bool syncIfCurrentDocument();

    // ---- Current-document reads
    // The host's recorded and non-recorded document dictionaries; a new empty dictionary when the host fails
    // or when this is not the current document (then logged at ERROR).
    Dictionary getRecordedDictionary();
    Dictionary getNonRecordedDictionary();
    // x1 = y1 = 0; x2, y2 the page size in millimetres (all 0 when the host cannot say or this is not the
    // current document).
    void getBounds(double& x1, double& y1, double& x2, double& y2);
    unsigned getNrOfArtboards();
    unsigned getActiveArtboardIndex();

    // ---- Layers: top-level layers only, index 0 the topmost; empty or null when this is not current.
    std::vector<LayerPtr> getLayers(DocumentPtr& self) const;
    LayerPtr getLayerByName(DocumentPtr& self, std::string const& name) const;
    // The layers may have been renamed, added or deleted: the host's layer notifiers tell so after the fact,
    // Layer at once when the plug-in renames or adds one. This class keeps nothing that depends on the layers
    // and does nothing; a kind of document that does checks it again.
    virtual void layersMayHaveChanged();
    // The plug-in moved a layer (Layer::reOrder): the host layer `moved` is gone and `by` carries its name,
    // marks and art. Nothing else about the layers changed. This class does nothing.
    virtual void layerReplaced(AILayerHandle moved, AILayerHandle by);

    // ---- Opening, saving, closing (Document List suite)
    // A new plain Document of the opened file, or null when the host refuses.
    static DocumentPtr openDocument(Plugin& plugin, SystemCore::OSFilePath const& path);
    static DocumentPtr openTemporaryDocument(Plugin& plugin, SystemCore::OSFilePath const& path);
    bool save();
    // On success the handle becomes null.
    bool close();
    // Makes this the current document, clears the host's modified flag and closes it.
    bool closeAndDiscardChanges();
    bool activate();

    // Walks the whole document with `visitor` while this is the current document (else logs and does
    // nothing).
    void acceptArtVisitor(DocumentPtr& self, Visitors::ArtVisitor& visitor);

    // ---- Layers whose stored processing step cannot be read (they count as layers without a step)
    // Called whenever such a layer is read. The first time for a layer name: logs a WARN naming the layer and
    // `problem`, and calls unreadableProcessingStepFound; afterwards nothing.
    void noteUnreadableProcessingStep(std::string const& layerName, std::string const& problem);

protected:
    // Tells the user, once for each layer name; here nothing.
    virtual void unreadableProcessingStepFound(std::string const& layerName);

private:
    // While current: reads the host's file into the cached paths; false when the host fails (cache unchanged).
    // True without reading when this is not the current document.
    bool cacheCurrentFile() const;
    // A value of the host's artboard list, while this is the current document; 0 otherwise or on a failure.
    unsigned artboardListValue(char const* operationName, ASInt32 (ai::ArtboardList::*value)() const) const;

    Plugin& mPlugin;
    AIDocumentHandle mDocument = nullptr;
    mutable std::string mID;
    mutable SystemCore::OSFilePath mFilePath;
    mutable std::string mPOSIXFilePath;
    mutable bool mModified = true;
    std::set<std::string> mUnreadableStepLayers; // the names noted so far
};

} // namespace Nimbrel::AIPluginCore
