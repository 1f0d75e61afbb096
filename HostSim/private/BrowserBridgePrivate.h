// What the bridge's files share: the bridge's state, the request checks, and the page socket.
#pragma once

#include "HostSim/BrowserBridge.h"
#include "HostSim/PanelRuntime.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace Nimbrel::HostSim {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// The script that defines window.__adobe_cep__ in a served page, and where the page finds it and its socket,
// after the token that starts every path.
extern char const* const kBrowserBridgeShim;
inline constexpr char kShimPath[] = "/.bridge/cep-shim.js";
inline constexpr char kSocketPath[] = "/.bridge/socket";

// A request target split into its decoded path, with the token that starts it ("/<token>/Panel/index.html")
// taken off, and its decoded query parameters; nothing when the target is not a decodable absolute path.
struct RequestTarget {
    std::string token;
    std::string path; // "/Panel/index.html"; empty for "/<token>"
    std::map<std::string, std::string> query;

    static std::optional<RequestTarget> parse(std::string const& target);
};

class PageSocket;
class HttpConnection;

// One of the connections the bridge holds at once, given back when its holder goes or is dismissed.
class ConnectionSlot {
public:
    explicit ConnectionSlot(BrowserBridge::Impl& bridge);
    ~ConnectionSlot() { release(); }
    ConnectionSlot(ConnectionSlot&& other) noexcept : mBridge(std::exchange(other.mBridge, nullptr)) {}
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ConnectionSlot(ConnectionSlot const&) = delete;
    ConnectionSlot& operator=(ConnectionSlot const&) = delete;
    void release();

private:
    BrowserBridge::Impl* mBridge;
};

class BrowserBridge::Impl {
public:
    explicit Impl(Options options);
    ~Impl();

    // Why a request is refused, or nothing when it may be served.
    std::optional<std::string> refusal(HttpRequest const& request, RequestTarget const& target) const;
    // The answer to an allowed request that is not a socket.
    HttpResponse serve(HttpRequest const& request, RequestTarget const& target) const;
    // A plain-text answer with the bridge's headers.
    HttpResponse answer(HttpRequest const& request, unsigned status, std::string const& text) const;
    // The extension whose page lies at `path` ("/Folder/page.html"), if any.
    std::optional<std::string> extensionForPage(std::string const& path) const;

    void socketOpened(PageSocket& socket);
    void socketClosed(PageSocket& socket);

    void accept();
    // Takes an accepted connection, making room for it by dismissing the connection that has waited longest
    // when the limit is reached; closes it at once when there is no room.
    void admit(boost::asio::ip::tcp::socket socket);
    // Closes the HTTP connection that has waited longest, for a request or for its peer to take an answer;
    // answers whether there was one.
    bool dismissLongestWaiting();
    // Delivers what the runtime has queued.
    static void pump() { PanelRuntime::get().pump(); }

    Options options;
    std::filesystem::path root; // the pages folder, canonical
    std::string token;
    std::string origin; // "http://127.0.0.1:<port>"
    std::string host;   // "127.0.0.1:<port>"
    std::uint16_t port = 0;
    // The connections held (HTTP connections and page sockets), and the HTTP connections waiting for a request
    // or for their peer to take an answer, by the order they began to wait. Before the context, whose handlers
    // hold the connections.
    std::atomic<std::size_t> connectionCount{0};
    std::map<std::uint64_t, std::weak_ptr<HttpConnection>> waiting;
    std::uint64_t waitCount = 0;
    boost::asio::io_context context{1};
    boost::asio::steady_timer acceptRetry{context};
    boost::asio::ip::tcp::acceptor acceptor{context};
    std::set<PageSocket*> sockets;
    std::map<std::string, std::size_t> socketsPerExtension;
    std::atomic<std::size_t> socketCount{0};

private:
    std::optional<std::filesystem::path> findFile(std::string const& path) const;
    void addHeaders(HttpResponse& response, HttpRequest const& request) const;
};

// One page's socket: the page's listeners as runtime listeners (this object as their context), its events
// into the runtime, and the runtime's events, as JSON text messages, back to the page.
// Kept alive by its pending operations; close() detaches it from the runtime and the bridge at once.
class PageSocket : public std::enable_shared_from_this<PageSocket> {
public:
    PageSocket(BrowserBridge::Impl& bridge, boost::beast::tcp_stream&& stream, ConnectionSlot&& slot,
               std::optional<std::string> extensionID);

    // Accepts the upgrade request and starts reading.
    void start(HttpRequest request);
    // Forgets the page's listeners and leaves the bridge; the connection goes with the last handler.
    void close();

    std::optional<std::string> const& getExtensionID() const { return mExtensionID; }

private:
    static void onRuntimeEvent(csxs::event::Event const* event, void* context);
    void read();
    void received(std::string const& text);
    void send(std::string text);
    void write();

    BrowserBridge::Impl* mBridge; // null once closed
    boost::beast::websocket::stream<boost::beast::tcp_stream> mSocket;
    ConnectionSlot mSlot;
    boost::beast::flat_buffer mBuffer;
    std::optional<std::string> mExtensionID;
    std::set<std::string> mListening; // event types with a runtime listener of this socket
    std::deque<std::string> mOutgoing;
    bool mWriting = false;
};

} // namespace Nimbrel::HostSim
