/*
 * Simulates the panel-extension runtime as one process-wide instance: a registry of extensions,
 * added directly or read from JSON manifests, with their loaded and visible state, listeners kept
 * per event type, and a queue of events. Unloading, visibility changes and dispatched events are
 * appended both to the queue and to a dispatch log, but no listener runs until pump. pump drains
 * the queue, hands each listener a view of an owned copy of the event, skips listeners removed in
 * the meantime, and records thrown exceptions as faults. The exported C functions forward to the
 * single instance and turn any exception into a general error.
 */
#include "HostSim/PanelRuntime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <utility>

namespace Nimbrel::HostSim {
namespace {

// A null pointer becomes an absent value, so null and empty text stay distinguishable after
// copying.
std::optional<std::string> copyText(char const* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// The inverse of copyText: an absent value reads back as null.
char const* viewText(std::optional<std::string> const& text)
{
    return text ? text->c_str() : nullptr;
}

bool isEmpty(char const* text)
{
    return text == nullptr || *text == '\0';
}

// Builds the events the runtime raises itself, always in application scope and tagged with the
// extension concerned.
PanelEvent runtimeEvent(char const* type, std::string const& extensionID, std::string data)
{
    PanelEvent event;
    event.type = type;
    event.scope = csxs::event::kEventScope_Application;
    event.appId = "ILST";
    event.extensionId = extensionID;
    event.data = std::move(data);
    return event;
}

} // namespace

// Every text is copied, so the queued event no longer depends on the caller's buffers; view
// returns pointers into this object that are valid only while it lives.
PanelEvent PanelEvent::copy(csxs::event::Event const& event)
{
    return PanelEvent{copyText(event.type), event.scope, copyText(event.appId), copyText(event.extensionId),
                      copyText(event.data)};
}

csxs::event::Event PanelEvent::view() const
{
    return csxs::event::Event{viewText(type), scope, viewText(appId), viewText(extensionId), viewText(data)};
}

PanelRuntime& PanelRuntime::get()
{
    // A function-local static, created on first use and shared by every exported call.
    static PanelRuntime sRuntime;
    return sRuntime;
}

// Clears extensions, listeners, queue, log and faults; the after-listener hook is left as it was.
void PanelRuntime::reset()
{
    mExtensions.clear();
    mListeners.clear();
    mQueue.clear();
    mDispatchLog.clear();
    mFaults.clear();
}

// ---- Extensions

void PanelRuntime::addExtension(Extension extension)
{
    // The ID is checked before anything is stored, so a refused extension leaves the registry
    // unchanged.
    if (extension.id.empty()) throw std::invalid_argument("an extension needs an ID");
    auto id = extension.id;
    // A second extension with the same ID replaces the first, together with its loaded and visible
    // state.
    mExtensions[std::move(id)] = State{std::move(extension)};
}

void PanelRuntime::readManifest(std::filesystem::path const& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error(file.string() + ": cannot be read");
    // With exceptions turned off, malformed JSON gives a discarded value that is_object rejects,
    // so every problem in a manifest surfaces as a runtime_error naming the file.
    auto const manifest = nlohmann::json::parse(stream, nullptr, false);
    auto fail = [&file](std::string const& problem) { return std::runtime_error(file.string() + ": " + problem); };
    if (!manifest.is_object()) throw fail("not a JSON object");
    auto const id = manifest.find("id");
    if (id == manifest.end() || !id->is_string() || id->get_ref<std::string const&>().empty())
        throw fail("\"id\" must be a non-empty text");
    // Without "type" the extension is a panel, and without "page" it has no page.
    Extension extension{id->get<std::string>(), Kind::kPanel, {}};
    if (auto const type = manifest.find("type"); type != manifest.end()) {
        if (*type == "panel")
            extension.kind = Kind::kPanel;
        else if (*type == "invisible")
            extension.kind = Kind::kInvisible;
        else
            throw fail("\"type\" must be \"panel\" or \"invisible\"");
    }
    if (auto const page = manifest.find("page"); page != manifest.end()) {
        if (!page->is_string()) throw fail("\"page\" must be a text");
        extension.page = page->get<std::string>();
    }
    addExtension(std::move(extension));
}

std::size_t PanelRuntime::readManifests(std::filesystem::path const& folder)
{
    // The sorted set fixes the reading order, so when two files share an ID the file whose name
    // sorts later wins on every run.
    std::set<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code ignored; // a link that leads nowhere is no manifest
        if (entries->is_regular_file(ignored) && entries->path().extension() == ".json")
            files.insert(entries->path());
    }
    // Manifests are read only after the listing has finished without error, so an unreadable
    // folder adds nothing.
    if (error) throw std::runtime_error(folder.string() + ": cannot be read: " + error.message());
    // A bad manifest throws partway through; extensions from files read before it stay added.
    for (auto const& file : files) readManifest(file);
    return files.size();
}

bool PanelRuntime::isInstalled(std::string const& id) const
{
    return mExtensions.contains(id);
}

bool PanelRuntime::isLoaded(std::string const& id) const
{
    auto const found = mExtensions.find(id);
    return found != mExtensions.end() && found->second.loaded;
}

bool PanelRuntime::isVisible(std::string const& id) const
{
    auto const found = mExtensions.find(id);
    return found != mExtensions.end() && found->second.loaded && found->second.visible;
}

PlugPlugErrorCode PanelRuntime::loadExtension(char const* id)
{
    // A null or empty ID is refused before the lookup, because constructing a std::string key from
    // null is not allowed.
    if (isEmpty(id)) return kPlugPlugErrorCode_invalidArgument;
    auto const found = mExtensions.find(id);
    if (found == mExtensions.end()) return kPlugPlugErrorCode_unknownExtension;
    // Loading a panel opens its window; loading a loaded extension again changes nothing.
    if (!found->second.loaded) found->second.visible = found->second.extension.kind == Kind::kPanel;
    // Loading posts no event, unlike unloading and visibility changes.
    found->second.loaded = true;
    return kPlugPlugErrorCode_success;
}

PlugPlugErrorCode PanelRuntime::unloadExtension(char const* id)
{
    if (isEmpty(id)) return kPlugPlugErrorCode_invalidArgument;
    auto const found = mExtensions.find(id);
    if (found == mExtensions.end()) return kPlugPlugErrorCode_unknownExtension;
    if (!found->second.loaded) return kPlugPlugErrorCode_extensionNotLoaded;
    found->second.loaded = false;
    found->second.visible = false;
    // The unloaded event is only queued, so listeners hear of it at the next pump, after the state
    // has already changed.
    post(runtimeEvent(csxs::event::kExtensionUnloadedEventType, found->first,
                      "<ExtensionUnloadedEvent><Id>" + found->first + "</Id></ExtensionUnloadedEvent>"));
    return kPlugPlugErrorCode_success;
}

PlugPlugErrorCode PanelRuntime::setPanelVisible(std::string const& id, bool visible)
{
    auto const found = mExtensions.find(id);
    if (found == mExtensions.end()) return kPlugPlugErrorCode_unknownExtension;
    // Invisible extensions have no window, so only panels can be shown or hidden.
    if (found->second.extension.kind != Kind::kPanel) return kPlugPlugErrorCode_invalidArgument;
    if (!found->second.loaded) return kPlugPlugErrorCode_extensionNotLoaded;
    found->second.visible = visible;
    // The event is posted even when the visibility did not actually change.
    post(runtimeEvent(csxs::event::kWindowVisibilityChangedEventType, id, visible ? "true" : "false"));
    return kPlugPlugErrorCode_success;
}

// ---- Listeners and events

PlugPlugErrorCode PanelRuntime::addEventListener(char const* type, csxs::event::EventListenerFn listener,
                                                 void* context)
{
    if (isEmpty(type) || listener == nullptr) return kPlugPlugErrorCode_invalidArgument;
    auto& listeners = mListeners[type];
    Listener const entry{listener, context};
    // A second registration of the same listener would deliver every event to it twice.
    if (std::find(listeners.begin(), listeners.end(), entry) == listeners.end()) listeners.push_back(entry);
    return kPlugPlugErrorCode_success;
}

PlugPlugErrorCode PanelRuntime::removeEventListener(char const* type, csxs::event::EventListenerFn listener,
                                                    void* context)
{
    if (isEmpty(type) || listener == nullptr) return kPlugPlugErrorCode_invalidArgument;
    auto const found = mListeners.find(type);
    if (found == mListeners.end()) return kPlugPlugErrorCode_listenerNotFound;
    auto& listeners = found->second;
    auto const entry = std::find(listeners.begin(), listeners.end(), Listener{listener, context});
    if (entry == listeners.end()) return kPlugPlugErrorCode_listenerNotFound;
    listeners.erase(entry);
    // A type left without listeners is erased, so pump and getListenerCount treat it as never
    // registered.
    if (listeners.empty()) mListeners.erase(found);
    return kPlugPlugErrorCode_success;
}

std::size_t PanelRuntime::getListenerCount(std::string const& type) const
{
    auto const found = mListeners.find(type);
    return found == mListeners.end() ? 0 : found->second.size();
}

PlugPlugErrorCode PanelRuntime::dispatchEvent(csxs::event::Event const* event)
{
    if (event == nullptr || isEmpty(event->type)) return kPlugPlugErrorCode_invalidArgument;
    // Dispatching only queues a copy; listeners run at the next pump, not during this call.
    post(PanelEvent::copy(*event));
    return kPlugPlugErrorCode_success;
}

void PanelRuntime::post(PanelEvent event)
{
    // The log keeps every posted event, and pump never drains it.
    mDispatchLog.push_back(event);
    mQueue.push_back(std::move(event));
}

bool PanelRuntime::isRegistered(std::string const& type, Listener const& listener) const
{
    auto const found = mListeners.find(type);
    return found != mListeners.end() &&
           std::find(found->second.begin(), found->second.end(), listener) != found->second.end();
}

void PanelRuntime::afterListener(std::string const& type)
{
    // The hook is optional; an exception from it is recorded as a fault rather than ending the
    // pump.
    if (!mAfterListener) return;
    try {
        mAfterListener();
    } catch (...) {
        mFaults.push_back(type + ": the host failed after a listener");
    }
}

std::size_t PanelRuntime::pump()
{
    // A pump started from inside a listener returns 0 at once; the outer loop still delivers
    // whatever that listener posted.
    if (mPumping) return 0;
    struct PumpingFlag {
        bool& flag;
        explicit PumpingFlag(bool& pumping) : flag(pumping) { flag = true; }
        ~PumpingFlag() { flag = false; }
    } const pumping(mPumping);
    std::size_t delivered = 0;
    while (!mQueue.empty()) {
        // Events posted during delivery join the back of the queue and are delivered within this
        // same call.
        PanelEvent const event = std::move(mQueue.front());
        mQueue.pop_front();
        // The count covers every event taken from the queue, including those that no listener
        // hears.
        ++delivered;
        auto const found = mListeners.find(*event.type);
        if (found == mListeners.end()) continue;
        // A listener may add or remove listeners (and so delete a context): each one is asked for only while it
        // is still registered.
        auto const listeners = found->second;
        for (Listener const& listener : listeners) {
            if (!isRegistered(*event.type, listener)) continue;
            // Each listener gets a fresh view whose pointers stay valid for the duration of its
            // call.
            auto const record = event.view();
            try {
                listener.function(&record, listener.context);
            } catch (std::exception const& error) {
                mFaults.push_back(*event.type + ": a listener threw: " + error.what());
            } catch (...) {
                mFaults.push_back(*event.type + ": a listener threw");
            }
            // The hook runs after every listener, including one that threw.
            afterListener(*event.type);
        }
    }
    return delivered;
}

} // namespace Nimbrel::HostSim

// ---- The exported calls
// No exception may cross the C boundary: anything unexpected answers kPlugPlugErrorCode_generalError.

namespace {

// Wraps every exported call so that nothing thrown crosses the C boundary.
template <typename Operation>
PlugPlugErrorCode guarded(Operation&& operation) noexcept
{
    try {
        return operation(Nimbrel::HostSim::PanelRuntime::get());
    } catch (...) {
        return kPlugPlugErrorCode_generalError;
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) PlugPlugErrorCode PlugPlugLoadExtension(char const* extensionID)
{
    return guarded([&](auto& runtime) { return runtime.loadExtension(extensionID); });
}

__attribute__((visibility("default"))) PlugPlugErrorCode PlugPlugUnloadExtension(char const* extensionID)
{
    return guarded([&](auto& runtime) { return runtime.unloadExtension(extensionID); });
}

__attribute__((visibility("default"))) PlugPlugErrorCode
PlugPlugAddEventListener(char const* type, csxs::event::EventListenerFn listener, void* context)
{
    return guarded([&](auto& runtime) { return runtime.addEventListener(type, listener, context); });
}

__attribute__((visibility("default"))) PlugPlugErrorCode
PlugPlugRemoveEventListener(char const* type, csxs::event::EventListenerFn listener, void* context)
{
    return guarded([&](auto& runtime) { return runtime.removeEventListener(type, listener, context); });
}

__attribute__((visibility("default"))) PlugPlugErrorCode PlugPlugDispatchEvent(csxs::event::Event const* event)
{
    return guarded([&](auto& runtime) { return runtime.dispatchEvent(event); });
}

} // extern "C"

// These checks make the build fail if an exported signature drifts from the function-pointer type
// callers use.
static_assert(std::is_same_v<decltype(&PlugPlugLoadExtension), PlugPlugLoadExtensionFn>);
static_assert(std::is_same_v<decltype(&PlugPlugUnloadExtension), PlugPlugUnloadExtensionFn>);
static_assert(std::is_same_v<decltype(&PlugPlugAddEventListener), PlugPlugAddEventListenerFn>);
static_assert(std::is_same_v<decltype(&PlugPlugRemoveEventListener), PlugPlugRemoveEventListenerFn>);
static_assert(std::is_same_v<decltype(&PlugPlugDispatchEvent), PlugPlugDispatchEventFn>);
