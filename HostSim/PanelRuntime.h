// The simulated host's panel runtime: the state behind the five calls of HostSDK/PlugPlugRuntime.h, which the
// shared library NimbrelPlugPlug (file libPlugPlug.so) exports for the plug-in to bind at run time.
// Extensions come from small manifests; listeners are kept per event type in registration order. A dispatched
// event is copied into a first-in-first-out queue and delivered only by pump(), one event at a time, so a
// listener that dispatches (a call result, a model push, an unload) is never re-entered; pump() called from
// inside a listener returns at once and the outer pump delivers what was queued.
// One process-wide instance, used on one thread (the host's main thread); nothing here takes a lock.
// Tests use this header and SimPanel.h; the plug-in sees only the exported calls.
#pragma once

#include "HostSDK/PlugPlugEvent.h"
#include "HostSDK/PlugPlugRuntime.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::HostSim {

// An event as the runtime keeps it: owned copies of the texts, null fields kept null.
struct PanelEvent {
    std::optional<std::string> type;
    std::int32_t scope = csxs::event::kEventScope_Application;
    std::optional<std::string> appId;
    std::optional<std::string> extensionId;
    std::optional<std::string> data;

    static PanelEvent copy(csxs::event::Event const& event);
    // A record whose pointers borrow from this object; valid while it lives unchanged.
    csxs::event::Event view() const;
};

class PanelRuntime {
public:
    enum class Kind { kPanel, kInvisible };

    // One installed extension as its manifest describes it.
    struct Extension {
        std::string id;
        Kind kind = Kind::kPanel;
        std::string page; // the page the panel shows, relative to the manifest's folder
    };

    static PanelRuntime& get();

    // Forgets extensions, listeners, queued events, the dispatch log and the faults.
    void reset();

    // ---- Extensions
    // Installs (or replaces) an extension; it starts unloaded and hidden. An empty ID throws std::invalid_argument.
    void addExtension(Extension extension);
    // Reads one manifest, a JSON object {"id": text, "type": "panel" or "invisible", "page": text} ("type"
    // defaults to "panel", "page" to empty), and installs its extension. A file that cannot be read or does
    // not have that form throws std::runtime_error naming the file; nothing is installed then.
    void readManifest(std::filesystem::path const& file);
    // Reads every "*.json" file of the folder in name order; answers how many were installed. A folder that
    // cannot be read throws std::runtime_error naming it and the reason; nothing is installed then.
    std::size_t readManifests(std::filesystem::path const& folder);
    // The installed extensions, by ID.
    std::vector<Extension> getExtensions() const
    {
        std::vector<Extension> extensions;
        for (auto const& [id, state] : mExtensions) extensions.push_back(state.extension);
        return extensions;
    }
    bool isInstalled(std::string const& id) const;
    bool isLoaded(std::string const& id) const;
    bool isVisible(std::string const& id) const;

    // The runtime's side of the exported calls.
    PlugPlugErrorCode loadExtension(char const* id);
    // Unloads a loaded extension and sends "com.adobe.csxs.events.ExtensionUnloaded"; an extension that is not
    // loaded answers kPlugPlugErrorCode_extensionNotLoaded and sends nothing.
    PlugPlugErrorCode unloadExtension(char const* id);
    // The user closes a panel: the same as unloadExtension.
    PlugPlugErrorCode closePanel(std::string const& id) { return unloadExtension(id.c_str()); }
    // The user shows or hides a loaded panel: sends "com.adobe.csxs.events.WindowVisibilityChanged" with "true"
    // or "false". Answers kPlugPlugErrorCode_extensionNotLoaded (and sends nothing) for a panel that is not
    // loaded and kPlugPlugErrorCode_invalidArgument for an invisible extension.
    PlugPlugErrorCode setPanelVisible(std::string const& id, bool visible);

    // ---- Listeners and events
    PlugPlugErrorCode addEventListener(char const* type, csxs::event::EventListenerFn listener, void* context);
    PlugPlugErrorCode removeEventListener(char const* type, csxs::event::EventListenerFn listener, void* context);
    std::size_t getListenerCount(std::string const& type) const;
    // Copies the event into the queue and into the dispatch log. A null event or a null or empty type answers
    // kPlugPlugErrorCode_invalidArgument.
    PlugPlugErrorCode dispatchEvent(csxs::event::Event const* event);
    // Delivers queued events, oldest first, each to the listeners of its type that are registered when it is
    // delivered, in registration order; goes on until the queue is empty. Answers how many events it took
    // from the queue; 0 when called from inside a listener.
    std::size_t pump();
    std::size_t getQueuedEventCount() const { return mQueue.size(); }
    // Runs after each listener that pump() calls has returned, outside it: the simulated host sends there what
    // a plug-in's listener left for it to report (Host::pluginCallReturned). Empty: nothing runs. Kept by reset().
    void setAfterListener(std::function<void()> hook) { mAfterListener = std::move(hook); }

    // Every event dispatched since the last reset or clearDispatchLog, in order.
    std::vector<PanelEvent> const& getDispatchLog() const { return mDispatchLog; }
    void clearDispatchLog() { mDispatchLog.clear(); }
    // One line for each exception that escaped a listener (the runtime catches it and goes on). A correct
    // plug-in leaves this empty.
    std::vector<std::string> const& getFaults() const { return mFaults; }

private:
    struct Listener {
        csxs::event::EventListenerFn function;
        void* context;
        bool operator==(Listener const&) const = default;
    };
    struct State {
        Extension extension;
        bool loaded = false;
        bool visible = false;
    };

    PanelRuntime() = default;
    void post(PanelEvent event);
    bool isRegistered(std::string const& type, Listener const& listener) const;
    void afterListener(std::string const& type);

    std::map<std::string, State> mExtensions;
    std::map<std::string, std::vector<Listener>> mListeners;
    std::deque<PanelEvent> mQueue;
    std::vector<PanelEvent> mDispatchLog;
    std::vector<std::string> mFaults;
    bool mPumping = false;
    std::function<void()> mAfterListener;
};

} // namespace Nimbrel::HostSim
