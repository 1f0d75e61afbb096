// Serves the bundle's panel pages to a web browser and carries the simulated panel runtime's events to and from
// them, so that a person, or a browser test, can work with the panels of a plug-in that the simulated host runs.
// HTTP and WebSocket on 127.0.0.1 only, on a port that the system chooses unless one is given. Every request
// needs the bridge's random token as the first step of its path ("/<token>/Panel/index.html"), so the page's
// relative resources carry it too; no cookie is set, as a browser would send one to every port of the address.
// A request that names another host or comes from another origin is refused, whatever token it carries; a
// refused request is answered and its connection closed, whatever the peer sent after it.
// The bridge holds at most Options::connectionLimit connections at once: a new one takes the place of the HTTP
// connection that has waited longest, for a request or for its peer to take an answer, or is closed at once when
// there is none; when the system runs out of descriptors, accepting waits a little after making room.
// Each page is served with a small script that defines the runtime's page object window.__adobe_cep__ over the
// bridge's socket: the page's listeners become runtime listeners, its dispatched events runtime events. A page's extension is loaded when its first socket opens (one
// already loaded without a page here is closed first, so the page opens its panel afresh) and closed (as the
// user closes a panel) when its last socket goes, but not when the bridge itself goes.
// The extensions are those the runtime has installed (PanelRuntime::readManifests) from the manifests in the
// pages folder; their pages are served from that folder. A path whose decoded name holds a NUL byte finds nothing.
// Everything runs on the thread that calls run(), runFor() or poll(): the network, the runtime listeners and the
// work handed over with post(); it must be the thread that uses the panel runtime. Only post(), stop(),
// getSocketCount() and getConnectionCount() may be called from other threads. The constructor throws std::runtime_error when the folder
// is missing or the port cannot be bound; afterwards network failures only end the connection concerned.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Nimbrel::HostSim {

class BrowserBridge {
public:
    struct Options {
        // The bundle's panel folder: the manifests and, relative to it, the pages.
        std::filesystem::path pagesFolder;
        // Files served as if they lay in the pages folder, by their path there ("Shared/jquery.js"); a file of
        // the folder itself wins.
        std::map<std::string, std::filesystem::path> extraFiles;
        std::uint16_t port = 0; // 0: the system chooses
        std::string token;      // empty: a new random one
        std::size_t connectionLimit = 256;
    };

    // Options for a panel folder as it is in the source tree, before the bundle adds the system's jQuery to it.
    static Options optionsForPanels(std::filesystem::path const& pagesFolder);

    explicit BrowserBridge(Options options);
    ~BrowserBridge();
    BrowserBridge(BrowserBridge const&) = delete;
    BrowserBridge& operator=(BrowserBridge const&) = delete;

    std::uint16_t getPort() const;
    std::string const& getToken() const;
    // "http://127.0.0.1:" and the port.
    std::string const& getOrigin() const;
    // The URL, token included, of the page of every installed panel extension that has one, by extension ID.
    std::map<std::string, std::string> getPageURLs() const;

    // ---- Running
    // Serves until stop().
    void run();
    // Serves for at most `duration`, or until stop(); answers how many handlers ran.
    std::size_t runFor(std::chrono::milliseconds duration);
    // Runs what is ready now without waiting; answers how many handlers ran.
    std::size_t poll();
    // Makes run() return soon; any thread.
    void stop();
    // Runs `work` on the serving thread, then delivers the runtime events it queued; any thread.
    void post(std::function<void()> work);

    // Open page sockets.
    std::size_t getSocketCount() const;
    // Connections held: HTTP connections and page sockets.
    std::size_t getConnectionCount() const;

    class Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

} // namespace Nimbrel::HostSim
