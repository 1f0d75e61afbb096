#include "HostSim/private/BrowserBridgePrivate.h"

#include "HostSim/private/LimitedJSON.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <nlohmann/json.hpp>

#include <utility>

// The page and the bridge exchange JSON objects as text messages:
//   page to bridge: {"op": "listen", "type": T}, {"op": "unlisten", "type": T},
//                   {"op": "dispatch", "event": {"type", "scope", "appId", "extensionId", "data"}}
//   bridge to page: {"op": "event", "event": {"type", "scope", "appId", "extensionId", "data"}}
// Event texts are strings or null. A message of any other form, or nested deeper than kDeepestJSON, is ignored.

namespace Nimbrel::HostSim {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nlohmann::json;

constexpr std::size_t kLargestMessage = 16 * 1024 * 1024;

json text(std::optional<std::string> const& value)
{
    return value ? json(*value) : json(nullptr);
}

// A text field of the page's event: a string, or null when absent; anything else makes the event unusable.
bool readText(json const& event, char const* name, std::optional<std::string>& value)
{
    auto const found = event.find(name);
    if (found == event.end() || found->is_null()) return true;
    if (!found->is_string()) return false;
    value = found->get<std::string>();
    return true;
}

std::optional<PanelEvent> pageEvent(json const& event)
{
    if (!event.is_object()) return std::nullopt;
    PanelEvent result;
    if (!readText(event, "type", result.type) || !readText(event, "appId", result.appId) ||
        !readText(event, "extensionId", result.extensionId) || !readText(event, "data", result.data))
        return std::nullopt;
    if (auto const scope = event.find("scope"); scope != event.end() && scope->is_number_integer())
        result.scope = scope->get<std::int32_t>();
    return result;
}

} // namespace

PageSocket::PageSocket(BrowserBridge::Impl& bridge, beast::tcp_stream&& stream, ConnectionSlot&& slot,
                       std::optional<std::string> extensionID)
    : mBridge(&bridge), mSocket(std::move(stream)), mSlot(std::move(slot)), mExtensionID(std::move(extensionID))
{
}

void PageSocket::start(HttpRequest request)
{
    mSocket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    mSocket.read_message_max(kLargestMessage);
    mSocket.text(true);
    auto const upgrade = std::make_shared<HttpRequest>(std::move(request));
    mSocket.async_accept(*upgrade, [self = shared_from_this(), upgrade](beast::error_code error) {
        if (error || self->mBridge == nullptr) return;
        self->mBridge->socketOpened(*self);
        self->read();
    });
}

void PageSocket::close()
{
    if (mBridge == nullptr) return;
    auto& runtime = PanelRuntime::get();
    for (auto const& type : mListening) runtime.removeEventListener(type.c_str(), &PageSocket::onRuntimeEvent, this);
    mListening.clear();
    auto* const bridge = std::exchange(mBridge, nullptr);
    bridge->socketClosed(*this);
    beast::error_code ignored;
    beast::get_lowest_layer(mSocket).socket().close(ignored);
}

void PageSocket::read()
{
    mSocket.async_read(mBuffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error || self->mBridge == nullptr) {
            self->close();
            return;
        }
        auto const message = beast::buffers_to_string(self->mBuffer.data());
        self->mBuffer.consume(self->mBuffer.size());
        self->received(message);
        if (self->mBridge != nullptr) self->read();
    });
}

void PageSocket::received(std::string const& text)
{
    bool tooDeep = false;
    auto const message = parseLimitedJSON(text, tooDeep);
    if (!message.is_object()) return;
    auto const op = message.find("op");
    if (op == message.end() || !op->is_string()) return;
    auto& runtime = PanelRuntime::get();
    if (*op == "listen" || *op == "unlisten") {
        auto const type = message.find("type");
        if (type == message.end() || !type->is_string() || type->get_ref<std::string const&>().empty()) return;
        auto const& name = type->get_ref<std::string const&>();
        if (*op == "listen" && mListening.insert(name).second)
            runtime.addEventListener(name.c_str(), &PageSocket::onRuntimeEvent, this);
        else if (*op == "unlisten" && mListening.erase(name) > 0)
            runtime.removeEventListener(name.c_str(), &PageSocket::onRuntimeEvent, this);
    } else if (*op == "dispatch") {
        auto const event = pageEvent(message.value("event", json()));
        // The event's text goes on as it is, for its listeners to read (the plug-in refuses a call nested too deep).
        if (!event) return;
        auto const record = event->view();
        if (runtime.dispatchEvent(&record) == kPlugPlugErrorCode_success) BrowserBridge::Impl::pump();
    }
}

void PageSocket::onRuntimeEvent(csxs::event::Event const* event, void* context)
{
    auto& self = *static_cast<PageSocket*>(context);
    auto const copy = PanelEvent::copy(*event);
    json const message{{"op", "event"},
                       {"event",
                        {{"type", text(copy.type)},
                         {"scope", copy.scope},
                         {"appId", text(copy.appId)},
                         {"extensionId", text(copy.extensionId)},
                         {"data", text(copy.data)}}}};
    // Bytes that are not UTF-8 reach the page as replacement characters rather than ending the socket.
    self.send(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void PageSocket::send(std::string text)
{
    if (mBridge == nullptr) return;
    mOutgoing.push_back(std::move(text));
    if (!mWriting) write();
}

void PageSocket::write()
{
    mWriting = true;
    mSocket.async_write(boost::asio::buffer(mOutgoing.front()),
                        [self = shared_from_this()](beast::error_code error, std::size_t) {
                            self->mWriting = false;
                            if (error || self->mBridge == nullptr) {
                                self->close();
                                return;
                            }
                            self->mOutgoing.pop_front();
                            if (!self->mOutgoing.empty()) self->write();
                        });
}

} // namespace Nimbrel::HostSim
