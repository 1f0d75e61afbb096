// What a user does with documents in the simulated host, each followed by the notifications the host sends
// for it, so that tests drive a plug-in as the host would. Works on the host's Documents service; answers and
// takes the interface's handles.
// Sent notifications: new "AI Document New Notifier", open "AI Document Opened Notifier" (document handle);
// activate "AI Document View Style Active View Changed Notifier"; close "AI Document Closed Notifier" while the
// document still exists (and is still current if it was), then it goes; save "AI Document Saved Notifier",
// then "AI Document Write On Disk Complete Notifier" with the written path; write a copy only the latter;
// change "AI Document Changed Notifier"; select art "AI Art Selection Changed Notifier"; insert, delete and
// edit a layer "AI Layer Set Notifier", "AI Layer Deletion Notifier", "AI Layer Options Notifier".
// Errors: a stale handle or a refused change throws std::invalid_argument; a malformed form FixtureError. What
// the plug-in answers to a notification is not looked at here (Host records it).
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSim/Host.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::HostSim {

class Documents;

class DocumentActions {
public:
    explicit DocumentActions(Host& host);

    Documents& documents();

    // ---- Documents
    // A new document made from its form, in front.
    AIDocumentHandle newDocument(nlohmann::json const& form = nlohmann::json::object());
    // A document opened from a fixture file (its path is the form's, else the file's), in front.
    AIDocumentHandle open(std::filesystem::path const& file);
    // The same from a form held in memory (give it a "path" to have a titled document).
    AIDocumentHandle open(nlohmann::json const& form);
    void activate(AIDocumentHandle document);
    void close(AIDocumentHandle document);
    // Saves to the document's own path, or first gives it `path` (save as). The file is written as the
    // host's Saving service says (by default none is). An untitled document without `path` is refused; a
    // failed write throws PdfWriteError and changes nothing.
    void save(AIDocumentHandle document, std::string const& path = std::string());
    // Writes a copy to `path` (as Saving says); the document keeps its own path and modified flag.
    void writeCopy(AIDocumentHandle document, std::string const& path);
    // An edit of the document: it becomes modified.
    void change(AIDocumentHandle document);

    // ---- Selection
    // Selects exactly the objects of these fixture ids in the document (deselecting the others).
    void selectArt(AIDocumentHandle document, std::vector<std::string> const& ids);

    // ---- Layers
    // A new layer named `name` at `index` (0 = top; the count or above = bottom).
    AILayerHandle insertLayer(AIDocumentHandle document, std::string const& name, std::size_t index);
    void deleteLayer(AILayerHandle layer);
    // Changes the options given.
    void editLayer(AILayerHandle layer, std::optional<std::string> const& name, std::optional<bool> visible = {},
                   std::optional<bool> locked = {});

    // ---- Look-ups for tests
    // The object of a fixture id, null when none.
    AIArtHandle findArt(AIDocumentHandle document, std::string const& id);
    // The top-level layer of that name, null when none.
    AILayerHandle findLayer(AIDocumentHandle document, std::string const& name);
    // The document's form (Fixture::dump).
    nlohmann::json dump(AIDocumentHandle document);

private:
    void notify(char const* type, void* data);
    void notifyWritten(std::string const& path);

    Host& mHost;
};

} // namespace Nimbrel::HostSim
