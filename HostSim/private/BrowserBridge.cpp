/*
 * Serves the files of a panel pages folder over HTTP on the loopback address, and lets those pages
 * open a socket to the panel runtime. Impl listens and admits each connection as an
 * HttpConnection, under a connection limit. Each request passes refusal, which checks host, origin
 * and token, before serve answers it; on the socket path, a PageSocket takes over the stream and
 * the slot. Every URL begins with the token, which RequestTarget::parse splits off the path.
 * Nothing happens until the caller drives the context with run, runFor or poll; socketOpened and
 * socketClosed load a panel when its first page arrives and close it when its last page leaves.
 */
#include "HostSim/BrowserBridge.h"

#include "HostSim/private/BrowserBridgePrivate.h"
#include "HostSim/private/FileWriting.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/URLDecoder.h"
#include "SystemCore/URLEncoder.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Nimbrel::HostSim {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// System file served as jQuery when the pages folder has none of its own.
constexpr char kJQuery[] = "/usr/share/javascript/jquery/jquery.js";
// Path, relative to the pages folder, under which pages ask for jQuery.
constexpr char kJQueryInPanels[] = "Shared/jquery.js";
// Deadline set before each request is read. The stream keeps it through the answer that follows,
// until the next read or an upgrade resets it.
constexpr auto kRequestTimeout = std::chrono::seconds(30);
// How long accepting waits after the system had no descriptor for a new connection.
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

std::string randomToken()
{
    std::random_device source; // the system's entropy source
    std::string token;
    // Four words of eight hex digits each make a 32-character token.
    for (int word = 0; word < 4; ++word) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
        token += digits;
    }
    return token;
}

bool isTokenText(std::string const& token)
{
    // Allows only letters, digits, '-' and '_', so the token never needs percent encoding in a
    // path; an empty text fails.
    return !token.empty() && std::all_of(token.begin(), token.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

// Compares without stopping at the first difference, so that the time taken tells nothing about the token.
bool sameSecret(std::string const& given, std::string const& secret)
{
    // A length mismatch is recorded up front. The loop still runs over the whole secret, using 0
    // past the end of a shorter input, so a prefix of the secret differs at least through that
    // flag.
    unsigned char difference = given.size() == secret.size() ? 0 : 1;
    for (std::size_t i = 0; i < secret.size(); ++i)
        difference |= static_cast<unsigned char>(secret[i] ^ (i < given.size() ? given[i] : 0));
    return difference == 0;
}

std::string decode(std::string const& text)
{
    // Exceptions from decoding are caught in RequestTarget::parse, which then rejects the target.
    return SystemCore::Encodings::URLDecoder().process(text);
}

std::string contentType(std::filesystem::path const& file)
{
    static std::map<std::string, std::string> const kTypes{
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},   {".json", "application/json"},
        {".svg", "image/svg+xml"},             {".png", "image/png"},
    };
    // Lookup uses the exact extension, case as written, so a file named page.HTML is served as
    // application/octet-stream.
    auto const found = kTypes.find(file.extension().string());
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

std::optional<std::string> readFile(std::filesystem::path const& file)
{
    std::ifstream stream(file, std::ios::binary);
    // Nullopt when the file cannot be opened or reading it fails; serve turns that into 404.
    if (!stream) return std::nullopt;
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    if (stream.bad()) return std::nullopt;
    return bytes.str();
}

// A served page gets the runtime's page object, from `shim`, before any script of its own runs.
std::string withShim(std::string page, std::string const& shim)
{
    // Searching a lowercased copy of the same length lets positions found in it index the original
    // page.
    std::string lower(page.size(), '\0');
    std::transform(page.begin(), page.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t at = 0;
    // For example, "<html><HEAD lang=x>" matches at 6, because a space follows, and the script
    // goes after its '>'. "<header>" is skipped, and with no head tag at all the script goes at
    // the very start.
    for (auto head = lower.find("<head"); head != std::string::npos; head = lower.find("<head", head + 5)) {
        char const next = head + 5 < lower.size() ? lower[head + 5] : '\0';
        if (next != '>' && !std::isspace(static_cast<unsigned char>(next))) continue; // <header>
        auto const end = lower.find('>', head);
        if (end != std::string::npos) at = end + 1;
        break;
    }
    return page.insert(at, "<script src=\"" + shim + "\"></script>");
}

bool isInside(std::filesystem::path const& file, std::filesystem::path const& folder)
{
    // Compares whole path components, so /pages/a is inside /pages but /pages2/a is not.
    auto const [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end();
}

} // namespace

// One HTTP connection: requests one after the other until the peer closes, a request fails or is refused, or it
// asks for the socket, which then takes the connection over.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // Constructing takes a ConnectionSlot, which counts this connection against the limit until
    // the slot is released or handed to a PageSocket.
    HttpConnection(BrowserBridge::Impl& bridge, tcp::socket socket)
        : mBridge(bridge), mStream(std::move(socket)), mSlot(bridge)
    {
    }
    // Drops the connection's waiting entry, so the bridge holds no key for a connection that is
    // gone.
    ~HttpConnection() { stopWaiting(); }

    void read()
    {
        // While waiting for a request the connection may be dismissed. A fresh parser is made for
        // each request, because a parser reads only one message.
        startWaiting();
        mParser.emplace();
        // Headers over 16 KiB or bodies over 64 KiB fail the read, which ends the connection.
        mParser->header_limit(16 * 1024);
        mParser->body_limit(64 * 1024);
        mStream.expires_after(kRequestTimeout);
        // The handler's shared pointer is what keeps the connection alive between operations.
        http::async_read(mStream, mBuffer, *mParser,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRequest(error); });
    }

    // Gives up the connection's place to a new one: it ends at once, its read failing.
    void dismiss()
    {
        // Frees the count at once, so admit can create its new connection right away. Closing the
        // socket makes the pending read or write complete with an error.
        stopWaiting();
        mSlot.release();
        beast::error_code ignored;
        mStream.socket().close(ignored);
    }

private:
    // While it waits, for a request or for the peer to take its answer, a new connection may take its place.
    void startWaiting()
    {
        // Keys come from a counter that only grows, so an older wait has a smaller key than any
        // newer one.
        mWaitingAs = ++mBridge.waitCount;
        mBridge.waiting.emplace(mWaitingAs, weak_from_this());
    }
    void stopWaiting()
    {
        // Zeroing the key makes a second call do nothing.
        if (mWaitingAs != 0) mBridge.waiting.erase(std::exchange(mWaitingAs, 0));
    }

    void onRequest(beast::error_code error)
    {
        stopWaiting();
        if (error) {
            finish();
            return;
        }
        HttpRequest request = mParser->release();
        auto const target = RequestTarget::parse(std::string(request.target()));
        // Checks run in this order: target shape, duplicate headers, refusal, then whether the
        // path matches the upgrade. Each failure is answered and ends the connection.
        if (!target) {
            refuse(mBridge.answer(request, 400, "The request target is not a path."));
            return;
        }
        // Two of them leave open which one counts: HTTP/1.1 takes such a request as malformed.
        if (request.count(http::field::host) > 1 || request.count(http::field::origin) > 1) {
            refuse(mBridge.answer(request, 400, "A request names one host and at most one origin."));
            return;
        }
        if (auto const refusal = mBridge.refusal(request, *target)) {
            refuse(mBridge.answer(request, 403, *refusal));
            return;
        }
        bool const upgrade = beast::websocket::is_upgrade(request);
        // An upgrade is accepted only on kSocketPath, and that path only with an upgrade; either
        // mismatch gives 400.
        if (upgrade != (target->path == kSocketPath)) {
            refuse(mBridge.answer(request, 400, upgrade ? "No socket here." : "This is the socket of the pages."));
            return;
        }
        if (upgrade) {
            // A socket lives past any request deadline.
            mStream.expires_never();
            auto const page = target->query.find("page");
            // The stream and the slot move into the PageSocket, which then holds the count. The
            // page parameter picks the extension: none when it is missing or names no panel page.
            auto socket = std::make_shared<PageSocket>(
                mBridge, std::move(mStream), std::move(mSlot),
                page == target->query.end() ? std::nullopt : mBridge.extensionForPage(page->second));
            socket->start(std::move(request));
            return;
        }
        respond(mBridge.serve(request, *target));
    }

    // A refused request ends its connection once answered: whatever the peer sent after it goes unread.
    void refuse(HttpResponse response)
    {
        // With keep_alive false, respond's handler calls finish instead of reading again.
        response.keep_alive(false);
        respond(std::move(response));
    }

    void respond(HttpResponse response)
    {
        // The message is held in a shared pointer captured by the handler, because async_write
        // needs it until it completes.
        auto const message = std::make_shared<HttpResponse>(std::move(response));
        // The connection waits again while the peer takes its answer, so a slow reader can be
        // dismissed.
        startWaiting();
        http::async_write(mStream, *message,
                          [self = shared_from_this(), message](beast::error_code error, std::size_t) {
                              self->stopWaiting();
                              if (error || !message->keep_alive())
                                  self->finish();
                              else
                                  self->read();
                          });
    }

    void finish()
    {
        beast::error_code ignored;
        // Only the sending side is shut down here; the socket closes when the last handler lets go
        // of the connection.
        mStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    BrowserBridge::Impl& mBridge;
    beast::tcp_stream mStream;
    beast::flat_buffer mBuffer;
    std::optional<http::request_parser<http::string_body>> mParser;
    ConnectionSlot mSlot;
    std::uint64_t mWaitingAs = 0; // its key in the bridge's waiting connections while it waits
};

// ---- Request targets

std::optional<RequestTarget> RequestTarget::parse(std::string const& target)
{
    // Only targets that begin with '/' are accepted; "*" or an absolute URL gives nullopt.
    if (target.empty() || target.front() != '/') return std::nullopt;
    try {
        RequestTarget parsed;
        auto const question = target.find('?');
        // The path is decoded before it is split, so the token is whatever precedes the first '/'
        // after decoding.
        parsed.path = decode(target.substr(0, question));
        auto const tokenEnd = std::min(parsed.path.find('/', 1), parsed.path.size());
        // For example, "/abc/Panel/index.html?page=%2Fp" gives token "abc", path
        // "/Panel/index.html" and query page="/p". "/abc" alone gives token "abc" and an empty
        // path.
        parsed.token = parsed.path.substr(1, tokenEnd - 1);
        parsed.path.erase(0, tokenEnd);
        if (question == std::string::npos) return parsed;
        std::istringstream parameters(target.substr(question + 1));
        std::string parameter;
        while (std::getline(parameters, parameter, '&')) {
            auto const equals = parameter.find('=');
            auto name = decode(parameter.substr(0, equals));
            // A parameter without '=' gets an empty value.
            auto value = equals == std::string::npos ? std::string() : decode(parameter.substr(equals + 1));
            // The first of repeated names counts, as for the token.
            parsed.query.emplace(std::move(name), std::move(value));
        }
        return parsed;
    } catch (SystemCore::Exceptions::BaseException const&) {
        // A decoding failure rejects the whole target, which onRequest answers with 400.
        return std::nullopt;
    }
}

// ---- The bridge's state

BrowserBridge::Impl::Impl(Options bridgeOptions) : options(std::move(bridgeOptions))
{
    std::error_code error;
    // A canonical root lets isInside compare it against canonical file paths that contain no links
    // and no dot parts.
    root = std::filesystem::canonical(options.pagesFolder, error);
    if (error || !std::filesystem::is_directory(root))
        throw std::runtime_error(options.pagesFolder.string() + ": the panel pages folder cannot be found");
    // An empty token option means a random token is made for this run.
    token = options.token.empty() ? randomToken() : options.token;
    if (!isTokenText(token)) throw std::runtime_error("a bridge token is made of letters, digits, \"-\" and \"_\"");
    try {
        // Binds to loopback only. When options.port is 0 the system picks a port, which
        // local_endpoint then reports.
        tcp::endpoint const endpoint(net::ip::address_v4::loopback(), options.port);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(net::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
        port = acceptor.local_endpoint().port();
    } catch (boost::system::system_error const& failure) {
        throw std::runtime_error("the browser bridge cannot listen on 127.0.0.1 port " + std::to_string(options.port) +
                                 ": " + failure.code().message());
    }
    // refusal compares the Host and Origin headers against these exact strings, and host also goes
    // into the Content-Security-Policy.
    host = "127.0.0.1:" + std::to_string(port);
    origin = "http://" + host;
    // Queues the first accept; it runs only once the caller drives the context.
    accept();
}

BrowserBridge::Impl::~Impl()
{
    // Walks a copy, so the loop stays valid if closing a socket removes it from sockets through
    // socketClosed.
    auto const open = sockets;
    for (PageSocket* socket : open) socket->close();
    beast::error_code ignored;
    // Closing the acceptor aborts a pending accept, whose handler then returns on
    // operation_aborted without accepting again.
    acceptor.close(ignored);
}

void BrowserBridge::Impl::accept()
{
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted) return;
        if (error == net::error::no_descriptors || error == boost::system::errc::too_many_files_open_in_system ||
            error == net::error::no_buffer_space || error == net::error::no_memory) {
            // The system has no descriptor for the connection waiting: make room and try again a little later,
            // rather than at once and for ever.
            dismissLongestWaiting();
            // Tries again after 50 ms; a cancelled wait does not accept again.
            acceptRetry.expires_after(kAcceptRetry);
            acceptRetry.async_wait([this](beast::error_code waited) {
                if (!waited) accept();
            });
            return;
        }
        // Other errors drop that one connection, and accepting goes on.
        if (!error) admit(std::move(socket));
        accept();
    });
}

void BrowserBridge::Impl::admit(tcp::socket socket)
{
    // At the limit, the connection that has waited longest gives up its place. When none is
    // waiting, the new socket is dropped and closes with it.
    if (connectionCount >= options.connectionLimit && !dismissLongestWaiting()) return; // the socket closes
    std::make_shared<HttpConnection>(*this, std::move(socket))->read();
}

bool BrowserBridge::Impl::dismissLongestWaiting()
{
    // Takes the front entry, the smallest and therefore oldest key. Entries whose connection is
    // already gone are erased and skipped; true only when a live connection was dismissed.
    while (!waiting.empty()) {
        auto const connection = waiting.begin()->second.lock();
        waiting.erase(waiting.begin());
        if (connection) {
            connection->dismiss();
            return true;
        }
    }
    return false;
}

// ---- Connection slots

ConnectionSlot::ConnectionSlot(BrowserBridge::Impl& bridge) : mBridge(&bridge)
{
    // Each slot counts once. release lowers the count once and clears mBridge, so a second release
    // does nothing.
    ++bridge.connectionCount;
}

void ConnectionSlot::release()
{
    if (mBridge == nullptr) return;
    --mBridge->connectionCount;
    mBridge = nullptr;
}

std::optional<std::string> BrowserBridge::Impl::refusal(HttpRequest const& request, RequestTarget const& target) const
{
    // A page of another site that a browser sends here under another name (DNS rebinding) names its own host.
    if (request[http::field::host] != host) return "Requests must name the host " + host + ".";
    if (auto const from = request.find(http::field::origin); from != request.end() && from->value() != origin)
        return "Requests from other origins are refused.";
    if (sameSecret(target.token, token)) return std::nullopt;
    // What looks like a token but is not this one, or a path without one.
    if (target.token.size() == token.size() && isTokenText(target.token)) return "Wrong token.";
    return "A token is required.";
}

std::optional<std::filesystem::path> BrowserBridge::Impl::findFile(std::string const& path) const
{
    // A decoded NUL would end the name for the system, which would serve another file.
    if (path.size() < 2 || path.front() != '/' || holdsNUL(path)) return std::nullopt;
    auto const relative = path.substr(1);
    // Any part that is empty (as a trailing '/' gives), that starts with '.' (so ".", ".." and
    // hidden names), or that holds a backslash rejects the whole path.
    for (auto const& part : std::filesystem::path(relative))
        if (part.empty() || part.string().front() == '.' || part.string().find('\\') != std::string::npos)
            return std::nullopt;
    std::error_code error;
    auto const file = std::filesystem::canonical(root / relative, error);
    // A link that leads out of the folder serves nothing.
    if (!error && isInside(file, root) && std::filesystem::is_regular_file(file)) return file;
    // Falls back to extraFiles, looked up by the relative text and not checked against the root.
    // For example, "Shared/jquery.js" maps to the system jQuery when optionsForPanels added it.
    if (auto const extra = options.extraFiles.find(relative); extra != options.extraFiles.end()) return extra->second;
    return std::nullopt;
}

HttpResponse BrowserBridge::Impl::serve(HttpRequest const& request, RequestTarget const& target) const
{
    // Any other method gives 405 with an Allow header.
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        auto response = answer(request, 405, "Only GET and HEAD.");
        response.set(http::field::allow, "GET, HEAD");
        return response;
    }
    std::optional<std::string> body;
    std::string type;
    if (target.path == kShimPath) {
        // The shim is served from a built-in string, under the token like every other path.
        body = kBrowserBridgeShim;
        type = "text/javascript; charset=utf-8";
    } else if (auto const file = findFile(target.path)) {
        body = readFile(*file);
        type = contentType(*file);
        // The injected shim URL carries the token, since every path without it is refused.
        if (body && file->extension() == ".html") body = withShim(std::move(*body), "/" + token + kShimPath);
    }
    if (!body) return answer(request, 404, "Not found.");
    HttpResponse response(http::status::ok, request.version());
    addHeaders(response, request);
    response.set(http::field::content_type, type);
    // HEAD gets the same headers and length with no body.
    if (request.method() == http::verb::head) {
        response.content_length(body->size());
    } else {
        response.body() = std::move(*body);
        response.prepare_payload();
    }
    return response;
}

HttpResponse BrowserBridge::Impl::answer(HttpRequest const& request, unsigned status, std::string const& text) const
{
    // A plain-text answer ending in a newline. Keep-alive follows the request, unless refuse turns
    // it off.
    HttpResponse response(static_cast<http::status>(status), request.version());
    addHeaders(response, request);
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = text + "\n";
    response.prepare_payload();
    return response;
}

void BrowserBridge::Impl::addHeaders(HttpResponse& response, HttpRequest const& request) const
{
    response.keep_alive(request.keep_alive());
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    // Every URL of the bridge carries the token: it must not travel on as a referrer.
    response.set("Referrer-Policy", "no-referrer");
    // Pages may load only from their own origin, with eval allowed for scripts, and may connect
    // only there and to the bridge's ws address.
    response.set("Content-Security-Policy",
                 "default-src 'self'; script-src 'self' 'unsafe-eval'; style-src 'self'; img-src 'self' data:; "
                 "connect-src 'self' ws://" + host + "; object-src 'none'; base-uri 'none'; form-action 'none'; "
                 "frame-ancestors 'none'");
}

std::optional<std::string> BrowserBridge::Impl::extensionForPage(std::string const& path) const
{
    for (auto const& extension : PanelRuntime::get().getExtensions()) {
        if (extension.kind != PanelRuntime::Kind::kPanel || extension.page.empty()) continue;
        // Compared in the same normalized form that getPageURLs builds. For example, page
        // "Panel/./index.html" matches path "/Panel/index.html".
        if ("/" + std::filesystem::path(extension.page).lexically_normal().generic_string() == path)
            return extension.id;
    }
    return std::nullopt;
}

void BrowserBridge::Impl::socketOpened(PageSocket& socket)
{
    sockets.insert(&socket);
    ++socketCount;
    auto const& extension = socket.getExtensionID();
    // Only the first socket of an extension loads it. Sockets for no known page are counted but
    // load nothing.
    if (!extension || ++socketsPerExtension[*extension] > 1) return;
    auto& runtime = PanelRuntime::get();
    // A panel that the host shows elsewhere (without a page here) is closed first, so that this page opens it
    // afresh: its ready report then opens the window, which sends the page its model.
    if (runtime.isLoaded(*extension)) {
        runtime.closePanel(*extension);
        // pump runs between closing the panel and loading it again.
        pump();
    }
    runtime.loadExtension(extension->c_str());
}

void BrowserBridge::Impl::socketClosed(PageSocket& socket)
{
    // A second call for the same socket erases nothing and returns, which keeps the counts right.
    if (sockets.erase(&socket) == 0) return;
    --socketCount;
    auto const& extension = socket.getExtensionID();
    if (!extension || --socketsPerExtension[*extension] > 0) return;
    // The map entry is removed at zero, so a later page of this panel counts as the first again.
    socketsPerExtension.erase(*extension);
    // The last page of a panel is gone: the user has closed the panel. Not while the bridge itself goes.
    if (!acceptor.is_open()) return;
    auto& runtime = PanelRuntime::get();
    if (runtime.isLoaded(*extension)) runtime.closePanel(*extension);
    pump();
}

// ---- The bridge

BrowserBridge::Options BrowserBridge::optionsForPanels(std::filesystem::path const& pagesFolder)
{
    Options options;
    options.pagesFolder = pagesFolder;
    std::error_code unknown; // then the system's jQuery is served; a page of the folder would win in any case
    // When the check itself fails, the file is treated as absent.
    if (!std::filesystem::exists(pagesFolder / kJQueryInPanels, unknown))
        options.extraFiles[kJQueryInPanels] = kJQuery;
    return options;
}

BrowserBridge::BrowserBridge(Options options) : mImpl(std::make_unique<Impl>(std::move(options))) {}

BrowserBridge::~BrowserBridge() = default;

std::uint16_t BrowserBridge::getPort() const
{
    return mImpl->port;
}

std::string const& BrowserBridge::getToken() const
{
    return mImpl->token;
}

std::string const& BrowserBridge::getOrigin() const
{
    return mImpl->origin;
}

std::map<std::string, std::string> BrowserBridge::getPageURLs() const
{
    SystemCore::Encodings::URLEncoder const encoder(true, true);
    std::map<std::string, std::string> urls;
    for (auto const& extension : PanelRuntime::get().getExtensions()) {
        if (extension.kind != PanelRuntime::Kind::kPanel || extension.page.empty()) continue;
        auto const page = std::filesystem::path(extension.page).lexically_normal().generic_string();
        // The page path is percent-encoded; the URL is origin, then token, then page.
        urls[extension.id] = mImpl->origin + "/" + mImpl->token + "/" + encoder.process(page);
    }
    return urls;
}

void BrowserBridge::run()
{
    // An io_context that stopped, or ran out of work, must be restarted before it runs handlers
    // again.
    if (mImpl->context.stopped()) mImpl->context.restart();
    mImpl->context.run();
}

std::size_t BrowserBridge::runFor(std::chrono::milliseconds duration)
{
    if (mImpl->context.stopped()) mImpl->context.restart();
    // Returns the number of handlers run.
    return mImpl->context.run_for(duration);
}

std::size_t BrowserBridge::poll()
{
    if (mImpl->context.stopped()) mImpl->context.restart();
    return mImpl->context.poll();
}

void BrowserBridge::stop()
{
    mImpl->context.stop();
}

void BrowserBridge::post(std::function<void()> work)
{
    // The work runs on whichever thread drives the context, and pump follows each piece of posted
    // work.
    net::post(mImpl->context, [work = std::move(work)] {
        work();
        Impl::pump();
    });
}

std::size_t BrowserBridge::getSocketCount() const
{
    return mImpl->socketCount;
}

std::size_t BrowserBridge::getConnectionCount() const
{
    return mImpl->connectionCount;
}

} // namespace Nimbrel::HostSim
