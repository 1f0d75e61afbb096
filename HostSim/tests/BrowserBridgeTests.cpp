/*
 * Tests the browser bridge, which serves a panel folder over HTTP and WebSocket on 127.0.0.1. The
 * fixture writes a panel, an invisible extension and a file outside the pages folder, then runs a
 * bridge on its own thread. Runtime state is touched only there: onBridge posts work and waits for
 * its result, and waitFor polls a condition. The tests check that requests need the path token
 * plus the bridge's own Host and Origin, that paths cannot leave the folder, that connection
 * places are bounded and reclaimed, and that page sockets carry events both ways and load and
 * unload their panel.
 */
#include "HostSim/BrowserBridge.h"
#include "HostSim/PanelRuntime.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using nlohmann::json;

// The manifest id of the one panel; the page URL map and the load checks are keyed by it.
constexpr char kPanelID[] = "com.nimbrel.test.panel";
// Has a head element, so the served copy can be compared with the shim tag inserted right after
// <head>.
constexpr char kPage[] = "<!DOCTYPE html><html><head><title>Panel</title></head><body>the panel</body></html>";

using Headers = std::vector<std::pair<std::string, std::string>>;

// Sockets of the test give up after a few seconds instead of waiting for ever on a bridge that stays silent.
void limitWaiting(tcp::socket& socket)
{
    // Five seconds for both reading and writing, so a read that gets no answer fails instead of
    // hanging the test.
    timeval const limit{5, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// Records the runtime events of one type (on the bridge's thread).
struct Recorder {
    // Filled on the bridge's thread, so the tests read it only through onBridge.
    std::vector<PanelEvent> events;
    static void listener(csxs::event::Event const* event, void* context)
    {
        // context is the Recorder passed to addEventListener; each event is stored through
        // PanelEvent::copy rather than kept by pointer.
        static_cast<Recorder*>(context)->events.push_back(PanelEvent::copy(*event));
    }
};

// A panel folder with one panel and one invisible extension, a bridge over it serving on a thread of its own.
class BrowserBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runtime is one process-wide instance. It is reset before and after each test so that
        // manifests, listeners and loaded panels do not carry over between tests.
        PanelRuntime::get().reset();
        auto const panels = mFolder / "Panels";
        std::filesystem::create_directories(panels / "Panel");
        Testing::writeFileBytes(panels / "panel.json",
                                json{{"id", kPanelID}, {"type", "panel"}, {"page", "Panel/index.html"}}.dump());
        Testing::writeFileBytes(panels / "api.json",
                                json{{"id", "com.nimbrel.test.api"}, {"type", "invisible"}}.dump());
        Testing::writeFileBytes(panels / "Panel" / "index.html", kPage);
        Testing::writeFileBytes(panels / "Panel" / "panel.css", "body {}");
        // Lies outside the pages folder. Tests ask for it by .., by encoded .. and through a link,
        // and check that its text never appears in a refused answer.
        Testing::writeFileBytes(mFolder / "secret.txt", "secret");
        Testing::writeFileBytes(mFolder / "extra.js", "// extra");
        // A link inside the panel folder that points out of it; the bridge must answer 404 for it.
        std::filesystem::create_symlink(mFolder / "secret.txt", panels / "Panel" / "leak.txt");
        PanelRuntime::get().readManifests(panels);

        mOptions.pagesFolder = panels;
        // Maps a path under the token to a file outside the pages folder, which the bridge serves
        // as well.
        mOptions.extraFiles["Shared/extra.js"] = mFolder / "extra.js";
        start();
    }

    void TearDown() override
    {
        stop();
        PanelRuntime::get().reset();
    }

    void start()
    {
        mBridge.emplace(mOptions);
        // run keeps serving until stop, so it gets a thread of its own.
        mServing = std::thread([this] { mBridge->run(); });
    }

    void stop()
    {
        // Handed over as work, so that it stops the bridge even when its thread has not begun to serve yet.
        mBridge->post([this] { mBridge->stop(); });
        // join waits for run to return. Only then is the bridge destroyed, so its thread never
        // runs on a destroyed object.
        mServing.join();
        mBridge.reset();
    }

    // Runs `work` on the bridge's thread, where the runtime lives, and answers its result.
    template <typename Work>
    auto onBridge(Work work) -> decltype(work())
    {
        // packaged_task is move-only. Holding it in a shared_ptr keeps the posted lambda copyable,
        // and the future carries back the result or an exception.
        auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
        auto result = task->get_future();
        mBridge->post([task] { (*task)(); });
        // Blocks the test thread until the bridge thread has run the task.
        return result.get();
    }

    // Asks on the bridge's thread until `done` holds, for at most a few seconds.
    bool waitFor(std::function<bool()> done)
    {
        // 250 attempts 20 ms apart give about five seconds, plus each round trip to the bridge
        // thread.
        for (int attempt = 0; attempt < 250; ++attempt) {
            if (onBridge(done)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The literal address, not localhost: the bridge answers 403 to a Host naming localhost.
    std::string host() const { return "127.0.0.1:" + std::to_string(mBridge->getPort()); }
    // A path of the bridge: behind its token.
    std::string at(std::string const& path) const { return "/" + mBridge->getToken() + path; }

    tcp::socket connect()
    {
        tcp::socket socket(mClient);
        socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), mBridge->getPort()));
        limitWaiting(socket);
        return socket;
    }

    http::response<http::string_body> request(http::verb method, std::string const& target, Headers const& headers)
    {
        auto socket = connect();
        // 11 selects HTTP/1.1.
        http::request<http::string_body> message(method, target, 11);
        // insert rather than set, so a header listed twice is sent twice, as the duplicate Host
        // and Origin cases need.
        for (auto const& [name, value] : headers) message.insert(name, value);
        // Sets Content-Length for the empty body.
        message.prepare_payload();
        http::write(socket, message);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        return response;
    }

    // A page socket at `target` that has completed its handshake with the given headers; throws when it is
    // refused.
    std::unique_ptr<websocket::stream<tcp::socket>> openSocket(std::string const& target, Headers const& headers)
    {
        auto socket = std::make_unique<websocket::stream<tcp::socket>>(connect());
        // Adds the given headers, such as Origin, to the upgrade request; set replaces any value
        // of the same name.
        socket->set_option(websocket::stream_base::decorator([headers](websocket::request_type& message) {
            for (auto const& [name, value] : headers) message.set(name, value);
        }));
        socket->handshake(host(), target);
        return socket;
    }

    static json readMessage(websocket::stream<tcp::socket>& socket)
    {
        beast::flat_buffer buffer;
        socket.read(buffer);
        // Each message is one JSON document in one frame.
        return json::parse(beast::buffers_to_string(buffer.data()));
    }

    Testing::TemporaryFolder mFolder;
    BrowserBridge::Options mOptions;
    net::io_context mClient;
    std::optional<BrowserBridge> mBridge;
    std::thread mServing;
};

TEST_F(BrowserBridgeTest, ServesOnlyRequestsWithTheTokenForItsOwnHostAndOrigin)
{
    auto const origin = mBridge->getOrigin();
    struct Case {
        std::string what;
        http::verb method;
        std::string target;
        Headers headers;
        unsigned status;
    };
    // Each case gives a request and the status expected. 403 means the token, Host or Origin does
    // not match exactly. 400 covers repeated Host or Origin headers, a socket path without upgrade
    // and a target that is not a path. 404 covers paths that leave the folder or name no file, and
    // 405 covers POST.
    std::vector<Case> const cases{
        {"page with the token", http::verb::get, at("/Panel/index.html"), {{"Host", host()}}, 200},
        {"page without token", http::verb::get, "/Panel/index.html", {{"Host", host()}}, 403},
        {"page with another token", http::verb::get, "/0123456789abcdef0123456789abcdef/Panel/index.html",
         {{"Host", host()}}, 403},
        {"page with the token and more after it", http::verb::get, "/" + mBridge->getToken() + "0/Panel/index.html",
         {{"Host", host()}}, 403},
        {"page with more before the token", http::verb::get, "/0" + mBridge->getToken() + "/Panel/index.html",
         {{"Host", host()}}, 403},
        {"page with the token only as the query", http::verb::get, "/Panel/index.html?token=" + mBridge->getToken(),
         {{"Host", host()}}, 403},
        {"token as a cookie", http::verb::get, "/Panel/panel.css",
         {{"Host", host()}, {"Cookie", "nimbrel-bridge-" + std::to_string(mBridge->getPort()) + "=" + mBridge->getToken()}},
         403},
        {"the token further on", http::verb::get, "/Panel" + at("/index.html"), {{"Host", host()}}, 403},
        {"another host name", http::verb::get, at("/Panel/index.html"),
         {{"Host", "localhost:" + std::to_string(mBridge->getPort())}}, 403},
        {"no host", http::verb::get, at("/Panel/index.html"), {}, 403},
        {"another origin", http::verb::get, at("/Panel/index.html"),
         {{"Host", host()}, {"Origin", "http://example.com"}}, 403},
        {"own origin", http::verb::get, at("/Panel/index.html"), {{"Host", host()}, {"Origin", origin}}, 200},
        {"the host twice", http::verb::get, at("/Panel/index.html"), {{"Host", host()}, {"Host", host()}}, 400},
        {"the origin twice", http::verb::get, at("/Panel/index.html"),
         {{"Host", host()}, {"Origin", origin}, {"Origin", origin}}, 400},
        {"two origins", http::verb::get, at("/Panel/index.html"),
         {{"Host", host()}, {"Origin", origin}, {"Origin", "http://example.com"}}, 400},
        {"resource", http::verb::get, at("/Panel/panel.css"), {{"Host", host()}}, 200},
        {"resource without token", http::verb::get, "/Panel/panel.css", {{"Host", host()}}, 403},
        {"shim without token", http::verb::get, "/.bridge/cep-shim.js", {{"Host", host()}}, 403},
        {"shim", http::verb::get, at("/.bridge/cep-shim.js"), {{"Host", host()}}, 200},
        {"extra file", http::verb::get, at("/Shared/extra.js"), {{"Host", host()}}, 200},
        {"parent folder", http::verb::get, at("/Panel/../../secret.txt"), {{"Host", host()}}, 404},
        {"encoded parent folder", http::verb::get, at("/%2e%2e/secret.txt"), {{"Host", host()}}, 404},
        {"a page cut short by an encoded NUL", http::verb::get, at("/Panel/index.html%00.txt"), {{"Host", host()}},
         404},
        {"link out of the folder", http::verb::get, at("/Panel/leak.txt"), {{"Host", host()}}, 404},
        {"manifest folder itself", http::verb::get, at("/"), {{"Host", host()}}, 404},
        {"the token alone", http::verb::get, at(""), {{"Host", host()}}, 404},
        {"socket without upgrade", http::verb::get, at("/.bridge/socket"), {{"Host", host()}}, 400},
        {"not a path", http::verb::get, "*", {{"Host", host()}}, 400},
        {"post", http::verb::post, at("/Panel/index.html"), {{"Host", host()}}, 405},
    };
    for (auto const& c : cases) {
        auto const response = request(c.method, c.target, c.headers);
        EXPECT_EQ(response.result_int(), c.status) << c.what;
        if (c.status != 200) {
            // A refused answer must not carry the outside file's text.
            EXPECT_EQ(response.body().find("secret"), std::string::npos) << c.what;
        }
        // No response, served or refused, may set a cookie; a token sent as a cookie alone is
        // refused too.
        EXPECT_EQ(response.count(http::field::set_cookie), 0u) << c.what;
    }
}

TEST_F(BrowserBridgeTest, ServesAPageWithTheRuntimeShimBehindItsTokenAndSetsNoCookie)
{
    auto const page = request(http::verb::get, at("/Panel/index.html"), {{"Host", host()}});
    ASSERT_EQ(page.result_int(), 200u);
    // The shim script tag, behind the token, is inserted right after <head>, and the rest of the
    // page is unchanged.
    EXPECT_EQ(page.body(), "<!DOCTYPE html><html><head><script src=\"" + at("/.bridge/cep-shim.js") +
                               "\"></script><title>Panel</title></head><body>the panel</body></html>");
    EXPECT_EQ(page[http::field::content_type], "text/html; charset=utf-8");
    EXPECT_EQ(page.count(http::field::set_cookie), 0u);
    // no-referrer keeps the page's URL, and so its token, out of the Referer header the browser
    // sends to other sites.
    EXPECT_EQ(page["Referrer-Policy"], "no-referrer");

    auto const shim = request(http::verb::get, at("/.bridge/cep-shim.js"), {{"Host", host()}});
    EXPECT_NE(shim.body().find("window.__adobe_cep__ = {"), std::string::npos);
    EXPECT_EQ(shim[http::field::content_type], "text/javascript; charset=utf-8");

    // Only the panel gets a page URL; the invisible extension has no page.
    EXPECT_EQ(mBridge->getPageURLs(), (std::map<std::string, std::string>{
                                          {kPanelID, mBridge->getOrigin() + at("/Panel/index.html")}}));
}

TEST_F(BrowserBridgeTest, RefusesASocketWithoutTheTokenOrFromAnotherOrigin)
{
    auto const origin = mBridge->getOrigin();
    // Each refused handshake throws: the token missing, given only as a query, wrong, or right but
    // with a foreign Origin.
    EXPECT_THROW(openSocket("/.bridge/socket?page=/Panel/index.html", {{"Origin", origin}}),
                 boost::system::system_error);
    EXPECT_THROW(openSocket("/.bridge/socket?token=" + mBridge->getToken(), {{"Origin", origin}}),
                 boost::system::system_error);
    EXPECT_THROW(openSocket("/wrong/.bridge/socket", {{"Origin", origin}}), boost::system::system_error);
    EXPECT_THROW(openSocket(at("/.bridge/socket"), {{"Origin", "http://example.com"}}), boost::system::system_error);
    // None of the refused attempts may leave a socket counted.
    EXPECT_EQ(mBridge->getSocketCount(), 0u);
    EXPECT_NO_THROW(openSocket(at("/.bridge/socket"), {{"Origin", origin}}));
}

TEST_F(BrowserBridgeTest, HoldsABoundedNumberOfConnectionsAndStillAnswersAProperRequest)
{
    // Connections that never send a request: the oldest give their places to the newer ones.
    std::vector<tcp::socket> idle;
    // 300 connections opened one after another, none of them sending anything.
    for (int i = 0; i < 300; ++i) idle.push_back(connect());
    // Counts on the default limit being at most 300. The first 300 − limit connections opened are
    // the ones expected to be closed.
    std::size_t const closed = 300 - BrowserBridge::Options().connectionLimit;
    for (std::size_t i = 0; i < closed; ++i) {
        char byte = 0;
        beast::error_code error;
        // A closed connection reads end of file; one still held would wait out the five-second
        // limit instead.
        idle[i].read_some(net::buffer(&byte, 1), error);
        EXPECT_EQ(error, net::error::eof) << "connection " << i;
    }
    // A proper request still gets through while the idle connections hold places.
    EXPECT_EQ(request(http::verb::get, at("/Panel/panel.css"), {{"Host", host()}}).result_int(), 200u);
    EXPECT_LE(mBridge->getConnectionCount(), BrowserBridge::Options().connectionLimit);
}

TEST_F(BrowserBridgeTest, ClientsThatPipelineRequestsAndNeverReadLockNobodyOut)
{
    stop();
    // Four places, so that four stuck connections can fill them all.
    mOptions.connectionLimit = 4;
    start();
    // 4 << 20 is 4,194,304 bytes. Sixteen answers of it per connection are 64 MiB, far more than a
    // connection that is never read can take.
    Testing::writeFileBytes(mFolder / "Panels" / "Panel" / "large.js", std::string(4 << 20, 'x'));
    auto const pipelined = [this](std::string const& target, int count) {
        std::string requests;
        for (int i = 0; i < count; ++i) requests += "GET " + target + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
        return requests;
    };

    // Without the token: the first request is answered, and the connection closed with the others unread.
    {
        auto socket = connect();
        beast::error_code ignored;
        // 5000 requests without the token in one write. Errors are ignored because the bridge may
        // close the connection while the write is still going.
        net::write(socket, net::buffer(pipelined("/Panel/panel.css", 5000)), ignored);
        // The bridge answers the first request with 403 and closes, so the count drops to zero
        // instead of the bridge working through the rest.
        EXPECT_TRUE(waitFor([this] { return mBridge->getConnectionCount() == 0; }));
    }

    // With the token, asking for a large file again and again: every place is held by a connection whose
    // answers its peer does not take. A new connection takes the place of the one that has waited longest.
    std::vector<tcp::socket> stuck;
    for (int i = 0; i < 4; ++i) {
        stuck.push_back(connect());
        // Sixteen requests for the large file on each connection, whose answers are never read.
        net::write(stuck.back(), net::buffer(pipelined(at("/Panel/large.js"), 16)));
    }
    // Bytes waiting at every socket show that the bridge has begun answering all four.
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(stuck.begin(), stuck.end(), [](tcp::socket& socket) { return socket.available() > 0; });
    })) << "the bridge is writing to every connection";
    // A fifth connection is still served, taking the place of the one that has waited longest.
    EXPECT_EQ(request(http::verb::get, at("/Panel/panel.css"), {{"Host", host()}}).result_int(), 200u);
    EXPECT_LE(mBridge->getConnectionCount(), 4u);
}

TEST_F(BrowserBridgeTest, CarriesEventsBothWaysAndOpensAndClosesThePanelWithItsPage)
{
    Recorder fromPage;
    // Listens for what the page dispatches, registered on the bridge's thread where the runtime
    // lives.
    onBridge([&] { return PanelRuntime::get().addEventListener("page.event", &Recorder::listener, &fromPage); });

    // page is the URL-encoded path of the panel's page and names the panel that the socket belongs
    // to.
    auto socket = openSocket(at("/.bridge/socket?page=%2FPanel%2Findex.html"), {{"Origin", mBridge->getOrigin()}});
    ASSERT_TRUE(waitFor([] { return PanelRuntime::get().isLoaded(kPanelID); }));

    // The page asks to receive host.event; the runtime then counts one listener for it.
    socket->write(net::buffer(json{{"op", "listen"}, {"type", "host.event"}}.dump()));
    ASSERT_TRUE(waitFor([] { return PanelRuntime::get().getListenerCount("host.event") == 1; }));
    onBridge([] {
        // Bytes that are not UTF-8 come through as replacement characters.
        csxs::event::Event const event{"host.event", 1, nullptr, kPanelID, "caf\xe9"};
        PanelRuntime::get().dispatchEvent(&event);
        // pump delivers the queued event to the socket's listener.
        return PanelRuntime::get().pump();
    });
    EXPECT_EQ(readMessage(*socket), (json{{"op", "event"},
                                          {"event",
                                           {{"type", "host.event"},
                                            {"scope", 1},
                                            {"appId", nullptr},
                                            {"extensionId", kPanelID},
                                            {"data", "caf\xef\xbf\xbd"}}}}));

    // Not JSON: ignored, and the socket stays open for the messages that follow.
    socket->write(net::buffer(std::string("not JSON")));
    // A message nested past the limit is ignored, however deep (300,000 levels in 600 KB); an event's text is
    // carried as it is, for its listener to read.
    std::string const deep = std::string(300'000, '[') + std::string(300'000, ']');
    // The deep array as the event itself is ignored.
    socket->write(net::buffer("{\"op\": \"dispatch\", \"event\": " + deep + "}"));
    // The same depth inside a JSON string is only text, and it is delivered unchanged.
    socket->write(net::buffer(json{{"op", "dispatch"}, {"event", {{"type", "page.event"}, {"data", deep}}}}.dump()));
    // data that is a number is dropped.
    socket->write(net::buffer(json{{"op", "dispatch"}, {"event", {{"type", "page.event"}, {"data", 7}}}}.dump()));
    // With every field given, scope, appId and extensionId pass through as sent.
    socket->write(net::buffer(json{{"op", "dispatch"},
                                   {"event",
                                    {{"type", "page.event"},
                                     {"scope", 0},
                                     {"appId", "ILST"},
                                     {"extensionId", "com.nimbrel.test.api"},
                                     {"data", "{\"a\":1}"}}}}
                                  .dump()));
    ASSERT_TRUE(waitFor([&] { return fromPage.events.size() >= 2; }));
    auto const events = onBridge([&] { return fromPage.events; });
    // Exactly two of the four dispatches arrive: the deep string and the full event.
    ASSERT_EQ(events.size(), 2u) << "the event with data that is not a text is dropped";
    EXPECT_EQ(events[0].data, deep);
    EXPECT_EQ(events[1].scope, 0);
    EXPECT_EQ(events[1].appId, "ILST");
    EXPECT_EQ(events[1].extensionId, "com.nimbrel.test.api");
    EXPECT_EQ(events[1].data, "{\"a\":1}");

    // Cleared so that the log afterwards holds only what closing the socket causes.
    onBridge([] { PanelRuntime::get().clearDispatchLog(); return 0; });
    socket->close(websocket::close_code::normal);
    ASSERT_TRUE(waitFor([] { return !PanelRuntime::get().isLoaded(kPanelID); }));
    auto const log = onBridge([] { return PanelRuntime::get().getDispatchLog(); });
    // Closing the only socket unloads the panel with one unloaded event and drops the socket's
    // host.event listener.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].type, csxs::event::kExtensionUnloadedEventType);
    EXPECT_EQ(onBridge([] { return PanelRuntime::get().getListenerCount("host.event"); }), 0u);
    EXPECT_EQ(mBridge->getSocketCount(), 0u);
    // Removed so that no listener points at the Recorder once it goes out of scope.
    onBridge([&] { return PanelRuntime::get().removeEventListener("page.event", &Recorder::listener, &fromPage); });
}

TEST_F(BrowserBridgeTest, APageOpensAPanelThatTheHostShowsAfreshOnlyForItsFirstSocket)
{
    onBridge([] {
        // Already loaded before any page connects, with the log cleared.
        PanelRuntime::get().loadExtension(kPanelID);
        PanelRuntime::get().clearDispatchLog();
        return 0;
    });
    auto first = openSocket(at("/.bridge/socket?page=%2FPanel%2Findex.html"), {{"Origin", mBridge->getOrigin()}});
    ASSERT_TRUE(waitFor([this] { return mBridge->getSocketCount() == 1; }));
    auto second = openSocket(at("/.bridge/socket?page=%2FPanel%2Findex.html"), {{"Origin", mBridge->getOrigin()}});
    ASSERT_TRUE(waitFor([this] { return mBridge->getSocketCount() == 2; }));

    // Unloaded once, so that the window closes and the page's ready report opens it again; loaded again.
    auto const log = onBridge([] { return PanelRuntime::get().getDispatchLog(); });
    // Only the first socket unloads the panel; the second adds nothing to the log.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].type, csxs::event::kExtensionUnloadedEventType);
    EXPECT_NE(log[0].data.value_or("").find(kPanelID), std::string::npos);
    // Loaded again after that unload.
    EXPECT_TRUE(onBridge([] { return PanelRuntime::get().isLoaded(kPanelID); }));
    first->close(websocket::close_code::normal);
    second->close(websocket::close_code::normal);
    // Once both sockets have closed, the panel unloads.
    ASSERT_TRUE(waitFor([] { return !PanelRuntime::get().isLoaded(kPanelID); }));
}

TEST(BrowserBridge, RefusesAMissingFolderATakenPortAndAnUnsafeToken)
{
    Testing::TemporaryFolder folder;
    BrowserBridge::Options missing;
    missing.pagesFolder = folder / "none";
    // A pages folder that does not exist is refused at construction.
    EXPECT_THROW(BrowserBridge{missing}, std::runtime_error);

    BrowserBridge::Options options;
    options.pagesFolder = folder.path();
    BrowserBridge const first(options);
    // Asking for the port the first bridge holds fails.
    options.port = first.getPort();
    EXPECT_THROW(BrowserBridge{options}, std::runtime_error);

    options.port = 0;
    // A token containing & is refused. fixed-token_1, made of letters, a digit, - and _, is
    // accepted and used as given.
    options.token = "a&b";
    EXPECT_THROW(BrowserBridge{options}, std::runtime_error);
    options.token = "fixed-token_1";
    EXPECT_EQ(BrowserBridge(options).getToken(), "fixed-token_1");
    // Without a given token, the bridge makes one of 32 characters.
    EXPECT_EQ(first.getToken().size(), 32u);
}

} // namespace
} // namespace Nimbrel::HostSim
