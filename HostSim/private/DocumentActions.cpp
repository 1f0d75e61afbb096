/*
 * Carries out host-side actions on the document model the way the running host would, then tells
 * plug-ins about each one. Each action edits the Documents service reached through documentsOf,
 * converting handles with toInterface and toModel, and then sends the matching notifier through
 * the Notifiers service. Handles that are not open documents or layers raise std::invalid_argument
 * instead of returning an error code. Most actions check first, then change the model, then
 * notify. Saving goes through the Saving service, and the written path is then reported on a
 * FilePaths path object that exists only for that notification.
 */
#include "HostSim/DocumentActions.h"

#include "HostSim/Documents.h"
#include "HostSim/FilePaths.h"
#include "HostSim/Fixture.h"
#include "HostSim/Notifiers.h"
#include "HostSim/Saving.h"
#include "HostSim/private/DocumentSuiteSupport.h"

#include <stdexcept>

namespace Nimbrel::HostSim {

namespace {

// Looks up the record behind an interface handle and throws when it is not an open document, so
// callers also use it as a plain guard and ignore the result.
DocumentRecord& existing(Documents& documents, AIDocumentHandle document)
{
    DocumentRecord* record = documents.document(toModel(document));
    if (record == nullptr) throw std::invalid_argument("not an open document");
    return *record;
}

} // namespace

DocumentActions::DocumentActions(Host& host) : mHost(host) {}

Documents& DocumentActions::documents() { return documentsOf(mHost); }

void DocumentActions::notify(char const* type, void* data) { mHost.service<Notifiers>().notify(mHost, type, data); }

void DocumentActions::notifyWritten(std::string const& path)
{
    FilePaths& paths = mHost.service<FilePaths>();
    AIFilePathRef const written = paths.makePath(path);
    // The path object is disposed right after the notifier returns, so listeners see it only
    // during the call.
    notify(kAIWriteOnDiskCompleteNotifier, written);
    paths.disposePath(written);
}

AIDocumentHandle DocumentActions::newDocument(nlohmann::json const& form)
{
    // Same loading as open(json) below; the only difference is that plug-ins get the New notifier
    // instead of Opened.
    auto const document = toInterface<AIDocumentHandle>(Fixture::load(documents(), form));
    notify(kAIDocumentNewNotifier, document);
    return document;
}

AIDocumentHandle DocumentActions::open(std::filesystem::path const& file)
{
    auto const document = toInterface<AIDocumentHandle>(Fixture::loadFile(documents(), file));
    notify(kAIDocumentOpenedNotifier, document);
    return document;
}

AIDocumentHandle DocumentActions::open(nlohmann::json const& form)
{
    auto const document = toInterface<AIDocumentHandle>(Fixture::load(documents(), form));
    notify(kAIDocumentOpenedNotifier, document);
    return document;
}

void DocumentActions::activate(AIDocumentHandle document)
{
    // A handle that Documents cannot find becomes an exception, and no notification is sent for
    // it.
    if (documents().activate(toModel(document)) != kNoErr) throw std::invalid_argument("not an open document");
    notify(kAIActiveViewChangedNotifier, document);
}

void DocumentActions::close(AIDocumentHandle document)
{
    existing(documents(), document);
    // Notifies before removing the record, so listeners can still query the closing document.
    notify(kAIDocumentClosedNotifier, document);
    documents().close(toModel(document));
}

void DocumentActions::save(AIDocumentHandle document, std::string const& path)
{
    DocumentRecord& record = existing(documents(), document);
    // An empty path means "save in place": with record.path "/a.ai" the file goes to /a.ai, while
    // a given "/b.ai" is written there and the record then adopts /b.ai as its path.
    std::string const written = path.empty() ? record.path : path;
    if (written.empty()) throw std::invalid_argument("an untitled document needs a path to be saved");
    mHost.service<Saving>().write(documents(), toModel(document), written);
    // The path and the clean state are recorded only after write returns, and both the Saved and
    // the write-complete notifiers follow.
    record.path = written;
    record.modified = false;
    notify(kAIDocumentSavedNotifier, document);
    notifyWritten(written);
}

void DocumentActions::writeCopy(AIDocumentHandle document, std::string const& path)
{
    existing(documents(), document);
    if (path.empty()) throw std::invalid_argument("a copy needs a path");
    // Unlike save, a copy leaves the record's path and modified flag alone and sends only the
    // write-complete notifier.
    mHost.service<Saving>().write(documents(), toModel(document), path);
    notifyWritten(path);
}

void DocumentActions::change(AIDocumentHandle document)
{
    existing(documents(), document).modified = true;
    notify(kAIDocumentChangedNotifier, document);
}

void DocumentActions::selectArt(AIDocumentHandle document, std::vector<std::string> const& ids)
{
    existing(documents(), document);
    std::vector<Handle> art;
    // Every id is resolved before the old selection is cleared, so an unknown id throws and leaves
    // the previous selection as it was.
    for (std::string const& id : ids) {
        Handle const found = documents().findArt(toModel(document), id);
        if (found == 0) throw std::invalid_argument("no art with the id " + id);
        art.push_back(found);
    }
    documents().deselectAll(toModel(document));
    for (Handle const object : art) documents().setUserAttributes(object, kAIArtSelected, kAIArtSelected);
    notify(kAIArtSelectionChangedNotifier, nullptr);
}

AILayerHandle DocumentActions::insertLayer(AIDocumentHandle document, std::string const& name, std::size_t index)
{
    DocumentRecord& record = existing(documents(), document);
    Handle layer = 0;
    // An index at or past the end (for example 3 with two layers) puts the new layer below all
    // others; otherwise it goes above the layer now at that index.
    if (index >= record.layers.size())
        documents().insertLayer(toModel(document), 0, kAIPlaceBelowAll, layer);
    else
        documents().insertLayer(toModel(document), record.layers[index], kAIPlaceAbove, layer);
    documents().layer(layer)->name = name;
    notify(kAILayerSetNotifier, nullptr);
    return toInterface<AILayerHandle>(layer);
}

void DocumentActions::deleteLayer(AILayerHandle layer)
{
    if (documents().deleteLayer(toModel(layer)) != kNoErr) throw std::invalid_argument("not a layer");
    notify(kAILayerDeletionNotifier, nullptr);
}

void DocumentActions::editLayer(AILayerHandle layer, std::optional<std::string> const& name,
                                std::optional<bool> visible, std::optional<bool> locked)
{
    LayerRecord* record = documents().layer(toModel(layer));
    if (record == nullptr) throw std::invalid_argument("not a layer");
    // Only the options that were supplied change, but the Options notifier is sent even when none
    // were.
    if (name) record->name = *name;
    if (visible) record->visible = *visible;
    if (locked) record->locked = *locked;
    notify(kAILayerOptionsNotifier, nullptr);
}

AIArtHandle DocumentActions::findArt(AIDocumentHandle document, std::string const& id)
{
    // Does not check that the document is open; a 0 from the model comes back as a null handle.
    return toInterface<AIArtHandle>(documents().findArt(toModel(document), id));
}

AILayerHandle DocumentActions::findLayer(AIDocumentHandle document, std::string const& name)
{
    // Returns the first layer whose name matches, or null when none does; throws when the document
    // is not open.
    for (Handle const layer : existing(documents(), document).layers)
        if (documents().layer(layer)->name == name) return toInterface<AILayerHandle>(layer);
    return nullptr;
}

nlohmann::json DocumentActions::dump(AIDocumentHandle document)
{
    return Fixture::dump(documents(), toModel(document));
}

} // namespace Nimbrel::HostSim
