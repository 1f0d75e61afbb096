// Follows the host's document notifications and keeps one shared Document per host document that has been
// seen as the current one. Tells the plug-in, through a replaceable callback, when a tracked document changed
// (path or modified flag) or another document became the current one, and hands files written for a tracked
// document to a second callback (the post-processing of written files).
// Ownership: owned by the Plugin; owns its nine notifiers and the tracked documents (shared: a document lives
// on while others hold it). The factory makes the plug-in's own document class.
// Errors: host failures never throw here. An empty callback or factory throws boost::bad_function_call when
// called, which (like any exception of a callback) reaches the host's entry point. A factory that answers null
// tracks nothing and logs an ERROR. Host main thread only.
#pragma once

#include "AIPluginCore/Document.h"
#include "AIPluginCore/Notifier.h"
#include "HostSDK/AIFilePath.h"

#include <boost/function.hpp>

#include <memory>
#include <set>
#include <string>

namespace Nimbrel::AIPluginCore {

class DocumentTracker {
public:
    using ChangedCallBack = boost::function<void(DocumentPtr const& document, bool currentChanged)>;
    using DocumentFactory = boost::function<DocumentPtr(Plugin& plugin, AIDocumentHandle const& document)>;
    using WriteOnDiskCompleteCallBack = boost::function<void(DocumentPtr& document)>;
    // Tracked documents, ordered by the objects' addresses (the order carries no meaning).
    using Documents = std::set<DocumentPtr>;

    // Registers the nine notifiers with the host and installs the default callbacks (doing nothing) and
    // factory (a plain Document).
    DocumentTracker(Plugin& plugin, SPInterfaceMessage const& message);
    ~DocumentTracker();
    DocumentTracker(DocumentTracker const&) = delete;
    DocumentTracker& operator=(DocumentTracker const&) = delete;

    void setChangedCallBack(ChangedCallBack callBack);
    void setDocumentFactory(DocumentFactory factory);
    void setWriteOnDiskCompleteCallBack(WriteOnDiskCompleteCallBack callBack);

    Plugin& getPlugin() const { return mPlugin; }
    // A copy of the tracked set.
    Documents getDocuments() const;

    // ---- Look-ups
    // The tracked document of the handle; when none, the handle is checked (tracked when it is the current
    // document) and looked up again. Null when still none.
    DocumentPtr getDocument(AIDocumentHandle document);
    // The tracked document with the same handle; when none, `document` itself is tracked and answered.
    DocumentPtr getDocument(DocumentPtr document);
    // The tracked document of the host's current document (tracking it when needed); null when none.
    DocumentPtr getCurrentDocument();
    // The first tracked document whose file is `path`; null when none. An empty or invalid path matches no
    // document (untitled documents have none).
    DocumentPtr getDocument(SystemCore::OSFilePath const& path);
    DocumentPtr getDocumentByFilePath(SystemCore::OSFilePath const& path) const;
    // The first tracked document whose ID is `documentID` byte for byte; null when none. Every document compared
    // gets its ID made.
    DocumentPtr getDocumentByDocumentID(std::string const& documentID) const;

    // ---- What the notifiers do
    // New, opened, saved and changed: tracks and announces the document when it is the current one.
    void checkDocument(AIDocumentHandle document);
    // Closed: drops the document and announces it, then re-announces the current one.
    void removeDocument(AIDocumentHandle document);
    // Active view changed and art selection changed: the current document's modified flag and currency.
    void checkModifiedOnCurrentDocument();
    // Write on disk complete: the tracked document whose own file was written goes to the write callback and
    // counts as not modified. Of several documents with that file, the current one is taken. A callback that
    // throws marks it modified again, also in the host, so that the next save retries; its failure is logged
    // (WARN) and goes no further, so the host's notification answers normally.
    void writeOnDiskComplete(ai::FilePath const& path);

    // The notifiers, each a Notifier that answers 0 and calls the operation above.
    class DocumentChangedNotifier;
    class DocumentOpenedNotifier;
    class DocumentClosedNotifier;
    class DocumentSavedNotifier;
    class DocumentNewNotifier;
    class DocumentViewActiveViewChangedNotifier;
    class DocumentWriteOnDiskCompleteChangedNotifier;
    class DocumentWriteOnDiskFailedChangedNotifier;
    class ArtSelectionChangedNotifier;

private:
    DocumentPtr findTracked(AIDocumentHandle document) const;

    Plugin& mPlugin;
    AIDocumentHandle mCurrentDocument = nullptr;
    std::shared_ptr<DocumentChangedNotifier> mDocumentChangedNotifier;
    std::shared_ptr<DocumentOpenedNotifier> mDocumentOpenedNotifier;
    std::shared_ptr<DocumentClosedNotifier> mDocumentClosedNotifier;
    std::shared_ptr<DocumentSavedNotifier> mDocumentSavedNotifier;
    std::shared_ptr<DocumentNewNotifier> mDocumentNewNotifier;
    std::shared_ptr<DocumentViewActiveViewChangedNotifier> mDocumentViewActiveViewChangedNotifier;
    std::shared_ptr<DocumentWriteOnDiskCompleteChangedNotifier> mDocumentWriteOnDiskCompleteChangedNotifier;
    std::shared_ptr<DocumentWriteOnDiskFailedChangedNotifier> mDocumentWriteOnDiskFailedChangedNotifier;
    std::shared_ptr<ArtSelectionChangedNotifier> mArtSelectionChangedNotifier;
    Documents mDocuments;
    ChangedCallBack mChangedCallBack;
    DocumentFactory mDocumentFactory;
    WriteOnDiskCompleteCallBack mWriteOnDiskCompleteCallBack;
};

} // namespace Nimbrel::AIPluginCore
