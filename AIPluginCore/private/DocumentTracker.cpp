/*
 * Keeps the set of Document objects for host documents and the handle last reported as current,
 * and updates both from host notifications. Each notifier built in the constructor forwards its
 * notification to checkDocument, removeDocument, checkModifiedOnCurrentDocument or
 * writeOnDiskComplete. These make documents through the replaceable factory, refresh their cached
 * state, and call the changed callback with whether the current document changed.
 * writeOnDiskComplete finds the saved document, runs the write-complete callback, and marks the
 * document modified again when that throws. Look-ups by handle, path or ID search the set
 * linearly. Only the by-handle look-up may start tracking a document.
 */
#include "AIPluginCore/DocumentTracker.h"

#include "AIPluginCore/Logging.h"
#include "AIPluginCore/Utilities.h"
#include "HostSDK/AIDocumentSuite.h"
#include "SystemCore/Exceptions.h"

#include <log4cxx/logger.h>

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace Nimbrel::AIPluginCore {

namespace {

// The host's current document; false when it cannot say.
bool currentDocument(AIDocumentHandle& current)
{
    // Reset first so that a failed host call leaves null.
    current = nullptr;
    return sAIDocument->GetDocument(&current) == kNoErr;
}

// A notifier of the tracker: answers 0 to every notification after handing it to the tracker.
class TrackerNotifier : public Notifier {
public:
    TrackerNotifier(DocumentTracker& tracker, SPInterfaceMessage const& message, char const* name, char const* type)
        : Notifier(tracker.getPlugin(), message, name, type), mTracker(tracker)
    {
    }
    // The answer to the host is kNoErr whatever act did.
    ASErr notify(AINotifierMessage const& message) override
    {
        act(mTracker, message);
        return kNoErr;
    }

protected:
    virtual void act(DocumentTracker& tracker, AINotifierMessage const& message) = 0;
    // For the document notifications, notifyData is read as the document handle. The
    // write-complete notifier reads it as a file path instead.
    static AIDocumentHandle document(AINotifierMessage const& message)
    {
        return static_cast<AIDocumentHandle>(message.notifyData);
    }

private:
    DocumentTracker& mTracker;
};

} // namespace

// Each use defines a nested DocumentTracker class whose act runs `action` with `tracker` and
// `message` in scope. The action is pasted inside braces, so the failed-write notifier's two
// statements compile.
#define NIMBREL_TRACKER_NOTIFIER(Class, name, type, action)                                                 \
    class DocumentTracker::Class : public TrackerNotifier {                                                  \
    public:                                                                                                  \
        Class(DocumentTracker& tracker, SPInterfaceMessage const& message)                                   \
            : TrackerNotifier(tracker, message, name, type)                                                  \
        {                                                                                                    \
        }                                                                                                    \
                                                                                                             \
    protected:                                                                                               \
        void act(DocumentTracker& tracker, AINotifierMessage const& message) override { action; }            \
    };

// Opened, saved, new and changed notifications all go to checkDocument, which ignores any document
// that is not current. Closed goes to removeDocument. Active-view and selection changes recheck
// only the current document's modified flag.
NIMBREL_TRACKER_NOTIFIER(DocumentChangedNotifier, "Register DocumentTracker DocumentChanged",
                         kAIDocumentChangedNotifier, tracker.checkDocument(document(message)))
NIMBREL_TRACKER_NOTIFIER(DocumentOpenedNotifier, "Register DocumentTracker DocumentOpened",
                         kAIDocumentOpenedNotifier, tracker.checkDocument(document(message)))
NIMBREL_TRACKER_NOTIFIER(DocumentClosedNotifier, "Register DocumentTracker DocumentClosed",
                         kAIDocumentClosedNotifier, tracker.removeDocument(document(message)))
NIMBREL_TRACKER_NOTIFIER(DocumentSavedNotifier, "Register DocumentTracker DocumentSaved", kAIDocumentSavedNotifier,
                         tracker.checkDocument(document(message)))
NIMBREL_TRACKER_NOTIFIER(DocumentNewNotifier, "Register DocumentTracker DocumentNew", kAIDocumentNewNotifier,
                         tracker.checkDocument(document(message)))
NIMBREL_TRACKER_NOTIFIER(DocumentViewActiveViewChangedNotifier, "Register DocumentTracker ActiveWindowChanged",
                         kAIActiveViewChangedNotifier, tracker.checkModifiedOnCurrentDocument())
NIMBREL_TRACKER_NOTIFIER(DocumentWriteOnDiskCompleteChangedNotifier, "Register DocumentTracker WriteOnDiskComplete",
                         kAIWriteOnDiskCompleteNotifier,
                         tracker.writeOnDiskComplete(ai::FilePath(static_cast<AIFilePathRef>(message.notifyData))))
NIMBREL_TRACKER_NOTIFIER(DocumentWriteOnDiskFailedChangedNotifier, "Register DocumentTracker WriteOnDiskFailed",
                         kAIWriteOnDiskFailedNotifier, (void)tracker; (void)message)
NIMBREL_TRACKER_NOTIFIER(ArtSelectionChangedNotifier, "Register DocumentTracker ArtChange",
                         kAIArtSelectionChangedNotifier, tracker.checkModifiedOnCurrentDocument())

#undef NIMBREL_TRACKER_NOTIFIER

DocumentTracker::DocumentTracker(Plugin& plugin, SPInterfaceMessage const& message)
    : mPlugin(plugin),
      mDocumentChangedNotifier(std::make_shared<DocumentChangedNotifier>(*this, message)),
      mDocumentOpenedNotifier(std::make_shared<DocumentOpenedNotifier>(*this, message)),
      mDocumentClosedNotifier(std::make_shared<DocumentClosedNotifier>(*this, message)),
      mDocumentSavedNotifier(std::make_shared<DocumentSavedNotifier>(*this, message)),
      mDocumentNewNotifier(std::make_shared<DocumentNewNotifier>(*this, message)),
      mDocumentViewActiveViewChangedNotifier(std::make_shared<DocumentViewActiveViewChangedNotifier>(*this, message)),
      mDocumentWriteOnDiskCompleteChangedNotifier(
          std::make_shared<DocumentWriteOnDiskCompleteChangedNotifier>(*this, message)),
      mDocumentWriteOnDiskFailedChangedNotifier(
          std::make_shared<DocumentWriteOnDiskFailedChangedNotifier>(*this, message)),
      mArtSelectionChangedNotifier(std::make_shared<ArtSelectionChangedNotifier>(*this, message)),
      mChangedCallBack([](DocumentPtr const&, bool) {}),
      mDocumentFactory([](Plugin& owner, AIDocumentHandle const& document) {
          // The default callbacks do nothing and the default factory makes a plain Document, so
          // the tracker works before any setter is called.
          return std::make_shared<Document>(owner, document);
      }),
      mWriteOnDiskCompleteCallBack([](DocumentPtr&) {})
{
}

DocumentTracker::~DocumentTracker() = default;

// The previous callback ends up in the by-value parameter and is destroyed when the setter
// returns.
void DocumentTracker::setChangedCallBack(ChangedCallBack callBack) { mChangedCallBack.swap(callBack); }

void DocumentTracker::setDocumentFactory(DocumentFactory factory) { mDocumentFactory.swap(factory); }

void DocumentTracker::setWriteOnDiskCompleteCallBack(WriteOnDiskCompleteCallBack callBack)
{
    mWriteOnDiskCompleteCallBack.swap(callBack);
}

// Returned by value, so callers hold a copy that later notifications do not change.
DocumentTracker::Documents DocumentTracker::getDocuments() const { return mDocuments; }

DocumentPtr DocumentTracker::findTracked(AIDocumentHandle document) const
{
    for (DocumentPtr const& tracked : mDocuments)
        if (tracked->getAIDocumentHandle() == document) return tracked;
    return nullptr;
}

// ---- Look-ups

DocumentPtr DocumentTracker::getDocument(AIDocumentHandle document)
{
    // An unknown handle is added by checkDocument only when it is the host's current document. A
    // background handle therefore gives null.
    if (DocumentPtr found = findTracked(document)) return found;
    checkDocument(document);
    return findTracked(document);
}

DocumentPtr DocumentTracker::getDocument(DocumentPtr document)
{
    if (!document) return nullptr;
    // A wrapper already tracked for the same handle wins and the given one is dropped. Otherwise
    // the given object is tracked as it is, even when it is not current.
    if (DocumentPtr found = findTracked(document->getAIDocumentHandle())) return found;
    mDocuments.insert(document);
    return document;
}

DocumentPtr DocumentTracker::getCurrentDocument()
{
    AIDocumentHandle current = nullptr;
    // A host failure gives null. Otherwise the by-handle look-up runs, which may start tracking
    // the document.
    if (!currentDocument(current)) return nullptr;
    return getDocument(current);
}

DocumentPtr DocumentTracker::getDocument(SystemCore::OSFilePath const& path) { return getDocumentByFilePath(path); }

DocumentPtr DocumentTracker::getDocumentByFilePath(SystemCore::OSFilePath const& path) const
{
    // An untitled document has no file: an empty path names none of them.
    if (!path.isValid() || path.getAsString().empty()) return nullptr;
    // getFilePath re-reads the host path for the front document and uses the cache for the others.
    for (DocumentPtr const& tracked : mDocuments)
        if (tracked->getFilePath() == path) return tracked;
    return nullptr;
}

DocumentPtr DocumentTracker::getDocumentByDocumentID(std::string const& documentID) const
{
    // getID makes IDs on demand, so a search can give IDs to documents that had none. A string not
    // issued by getID never matches.
    for (DocumentPtr const& tracked : mDocuments)
        if (tracked->getID() == documentID) return tracked;
    return nullptr;
}

// ---- What the notifiers do

void DocumentTracker::checkDocument(AIDocumentHandle document)
{
    AIDocumentHandle current = nullptr;
    // Notifications about a background document are ignored.
    if (!currentDocument(current) || current != document) return;
    DocumentPtr tracked = findTracked(document);
    // Compared with the handle last passed to the changed callback, not with the host.
    bool const currentChanged = document != mCurrentDocument;
    bool const isNew = !tracked;
    if (isNew) {
        tracked = mDocumentFactory(mPlugin, document);
        // A null from the factory is logged, and the tracker is left unchanged.
        if (!tracked) {
            NIMBREL_LOG_ERROR(getLogger(), "the document factory made no document: the current document is not tracked");
            return;
        }
        mDocuments.insert(tracked);
    }
    // Runs for a new document too, so its caches are filled before the callback sees it.
    bool const changed = tracked->syncIfCurrentDocument();
    // Example: the current document is saved under a new path. Then changed is true and
    // currentChanged false, so the callback gets (tracked, false). mCurrentDocument moves only
    // together with a callback.
    if (changed || isNew || currentChanged) {
        mChangedCallBack(tracked, currentChanged);
        mCurrentDocument = document;
    }
}

// The closed document's callback carries true when it was current. Then the document the host
// names as current gets a callback with true. If the host still names the closing document, that
// document was just erased, so no second callback follows. mCurrentDocument is only cleared here,
// never moved.
void DocumentTracker::removeDocument(AIDocumentHandle document)
{
    AIDocumentHandle current = nullptr;
    bool const known = currentDocument(current);
    bool const closingCurrent = known && current == document;
    if (closingCurrent) mCurrentDocument = nullptr;
    if (DocumentPtr const closed = findTracked(document)) {
        mDocuments.erase(closed);
        mChangedCallBack(closed, closingCurrent);
    }
    if (!known) return;
    if (DocumentPtr const stillCurrent = findTracked(current)) mChangedCallBack(stillCurrent, true);
}

void DocumentTracker::checkModifiedOnCurrentDocument()
{
    AIDocumentHandle current = nullptr;
    if (!currentDocument(current)) return;
    DocumentPtr const tracked = findTracked(current);
    // An untracked current document clears mCurrentDocument, so the next check of a tracked
    // document reports a change of current document.
    if (!tracked) {
        mCurrentDocument = nullptr;
        return;
    }
    ASBoolean hostModified = true;
    // A host error counts as modified, as in Document::isModified.
    bool const modified = sAIDocument->GetDocumentModified(&hostModified) != kNoErr || hostModified != 0;
    bool changed = false;
    if (modified != tracked->fastIsModified()) {
        tracked->setModified(modified);
        changed = true;
    }
    bool const currentChanged = current != mCurrentDocument;
    if (changed || currentChanged) {
        mChangedCallBack(tracked, currentChanged);
        mCurrentDocument = current;
    }
}

void DocumentTracker::writeOnDiskComplete(ai::FilePath const& path)
{
    // The document is found by its native path, or, where the item-name rules refuse a name of the path (the
    // native path is then invalid), by the host's POSIX path byte for byte.
    std::string const posixPath = Utilities().convertAIFilePathToPOSIXPath(path);
    // Stays default when the conversion throws. With a non-empty POSIX path, the search then goes
    // by that path only.
    SystemCore::OSFilePath written;
    try {
        written = Utilities().convertAIFilePathToOSFilePath(path);
    } catch (ai::Error const& error) {
        if (posixPath.empty()) {
            NIMBREL_LOG_ERROR(getLogger(), "the written file's path cannot be read: " << error.what());
            return;
        }
    }
    // Valid and non-empty, the same rule as getDocumentByFilePath, so an untitled document's empty
    // path never matches.
    bool const native = written.isValid() && !written.getAsString().empty();
    auto const isWritten = [&](DocumentPtr const& tracked) {
        return (native && tracked->getFilePath() == written) ||
               (!posixPath.empty() && tracked->getPOSIXFilePath() == posixPath);
    };
    // Several documents may have the file (one saved over the other's): the host writes its current document,
    // so that one is taken when the file is its own. Another one found goes to the callback all the same, which
    // cannot read its layers and says so.
    DocumentPtr document;
    AIDocumentHandle current = nullptr;
    // The current document is tried first. Otherwise the first match in set order is taken.
    if (currentDocument(current)) document = findTracked(current);
    if (document && !isWritten(document)) document = nullptr;
    for (auto it = mDocuments.begin(); !document && it != mDocuments.end(); ++it)
        if (isWritten(*it)) document = *it;
    if (!document) return;
    // Only BaseException and std::exception are caught here; anything else leaves this method.
    std::optional<std::string> failure;
    try {
        mWriteOnDiskCompleteCallBack(document);
    } catch (SystemCore::Exceptions::BaseException const& error) {
        failure = error.what();
    } catch (std::exception const& error) {
        failure = error.what();
    }
    if (failure) {
        // The host has already counted the save: marking the document again makes the next save retry.
        document->markModified();
        NIMBREL_LOG_WARN(getLogger(), posixPath << ": the written file was not post-processed; the document stays "
                                                  "modified ("
                                               << *failure << ")");
        return;
    }
    // On success, only the tracked document's flag is cleared through setModified; the host flag
    // is left alone here.
    document->setModified(false);
}

} // namespace Nimbrel::AIPluginCore
