#include "web/http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>

#include "platform/text/cp437.h"
#include "web/keys.h"
#include "web/page_files.h"
#include "web/page_messages.h"
#include "web/seat_connection.h"
#include "web/secret.h"

namespace zorvane::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;
using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

namespace {

constexpr std::string_view kCookie = "zorvane_web";

/// Allows `rate` a second on average and twice that at once.
class RateLimit {
  public:
    explicit RateLimit(double rate) : rate_(rate), tokens_(2 * rate) {}
    bool Take() {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        tokens_ = std::min(2 * rate_, tokens_ + seconds * rate_);
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }

  private:
    double rate_;
    double tokens_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

std::string_view ContentType(std::string_view name) {
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    if (name.ends_with(".png")) return "image/png";
    return "application/octet-stream";
}

// The value of `key` in a query string ("a=1&token=..."), or empty.
std::string_view QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (pair.size() > key.size() && pair.substr(0, key.size()) == key &&
            pair[key.size()] == '=') {
            return pair.substr(key.size() + 1);
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

// The value of cookie `name` in a Cookie header, or empty.
std::string_view CookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const size_t semicolon = header.find(';');
        std::string_view pair = header.substr(0, semicolon);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name &&
            pair[name.size()] == '=') {
            return pair.substr(name.size() + 1);
        }
        if (semicolon == std::string_view::npos) break;
        header.remove_prefix(semicolon + 1);
    }
    return {};
}

// The door's own code page table, for the page to draw the consoles' characters with.
const std::string& Cp437Script() {
    static const std::string script = [] {
        std::string text = "\"use strict\";\nconst CP437 = [";
        for (int byte = 0; byte < 256; ++byte) {
            text += JsonString(Utf8Of(Cp437ToUnicode(static_cast<uint8_t>(byte)))) +
                    (byte < 255 ? "," : "");
        }
        return text + "];\n";
    }();
    return script;
}

}  // namespace

struct Server::State {
    asio::io_context& io;
    WebOptions options;
    std::string secret;
    Hub& hub;
    RequestLimits limits;
    tcp::acceptor acceptor;
    std::optional<asio::ssl::context> tls;
    int connections = 0;
    int pages = 0;
    RateLimit requests;

    State(asio::io_context& context, const WebOptions& opts, std::string key, Hub& nodes,
          RequestLimits bounds)
        : io(context),
          options(opts),
          secret(std::move(key)),
          hub(nodes),
          limits(bounds),
          acceptor(context),
          requests(bounds.requestsPerSecond) {}

    void Accept();

    // Whether the request carries the secret; `fromQuery` tells that it came in the address.
    bool Authorised(const Request& request, bool& fromQuery) const {
        const std::string_view target = request.target();
        const size_t question = target.find('?');
        fromQuery = false;
        if (question != std::string_view::npos &&
            SecretMatches(QueryValue(target.substr(question + 1), "token"), secret)) {
            fromQuery = true;
            return true;
        }
        const auto cookie = request.find(http::field::cookie);
        return cookie != request.end() &&
               SecretMatches(CookieValue(cookie->value(), kCookie), secret);
    }

    // A page's WebSocket only from the page itself: a browser says where a script came from.
    bool SameOrigin(const Request& request) const {
        const auto origin = request.find(http::field::origin);
        const auto host = request.find(http::field::host);
        if (origin == request.end()) return true;  // not a browser's script
        if (host == request.end()) return false;
        const std::string scheme = tls ? "https://" : "http://";
        return origin->value() == scheme + std::string(host->value());
    }

    Response Answer(const Request& request, bool fromQuery) const {
        Response response{http::status::ok, request.version()};
        std::string_view path = request.target();
        path = path.substr(0, path.find('?'));
        const std::string_view name = path == "/" ? std::string_view("index.html") : path.substr(1);
        const PageFile* file = nullptr;
        for (const PageFile& each : PageFiles()) {
            if (each.name == name) file = &each;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            response.result(http::status::method_not_allowed);
        } else if (name == "cp437.js") {
            response.set(http::field::content_type, ContentType(name));
            if (request.method() == http::verb::get) response.body() = Cp437Script();
        } else if (file == nullptr) {
            response.result(http::status::not_found);
        } else {
            response.set(http::field::content_type, ContentType(file->name));
            if (request.method() == http::verb::get) response.body() = std::string(file->bytes);
        }
        response.set(http::field::cache_control, "no-store");
        response.set("X-Content-Type-Options", "nosniff");
        response.set("Referrer-Policy", "no-referrer");
        response.set(
            "Content-Security-Policy",
            "default-src 'self'; connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
        if (fromQuery) {
            response.set(http::field::set_cookie, std::string(kCookie) + "=" + secret +
                                                      "; Path=/; HttpOnly; SameSite=Strict" +
                                                      (tls ? "; Secure" : ""));
        }
        response.keep_alive(request.keep_alive());
        response.prepare_payload();
        return response;
    }
};

namespace {

using Slot = std::shared_ptr<int>;  ///< holds one of the connections counted; gives it back

template <class Stream>
void CloseStream(Stream& stream) {
    boost::system::error_code ignored;
    beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream).close();
}

/// One open page: the nodes' tiles as they change, and the seat it sits at.
template <class Stream>
class PageSession : public PageView, public std::enable_shared_from_this<PageSession<Stream>> {
  public:
    PageSession(Stream&& stream, Server::State& server, Slot slot, std::string peer)
        : ws_(std::move(stream)),
          server_(server),
          slot_(std::move(slot)),
          peer_(std::move(peer)),
          rate_(server.limits.pageMessagesPerSecond) {
        ++server_.pages;
    }
    ~PageSession() override {
        --server_.pages;
        if (sit_) sit_->Close();
    }

    void Start(Request request) {
        request_ = std::move(request);
        // The WebSocket keeps its own time: the handshake is timed, an open page is not.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(server_.limits.pageMessageBytes);
        ws_.async_accept(request_, [self = this->shared_from_this()](beast::error_code error) {
            if (error) return;
            self->added_ = true;
            self->Queue("{\"t\":\"hello\"}");
            self->server_.hub.AddPage(self.get());
            self->ReadNext();
        });
    }

    void NodeShown(const NodeState& node) override { Queue(NodeMessage(node)); }
    void ScreenChanged(const NodeState& node) override {
        dirty_.insert(node.id);
        Pump();
    }
    void NodeGone(int id) override {
        dirty_.erase(id);
        sent_.erase(id);
        Queue(EventMessage("gone", id, ""));
        if (sit_ && sitId_ == id) {
            sit_->Close();
            sit_.reset();
        }
    }

  private:
    void Queue(std::string text) {
        if (closing_) return;
        if (queue_.size() >= server_.limits.pageBacklog) {
            Fail();  // the page reads nothing: it is let go rather than held in memory
            return;
        }
        queue_.push_back(std::move(text));
        Pump();
    }

    // One message on its way at a time; screens go as the difference from what the page has,
    // so a page that reads slowly gets fewer, fresher screens instead of a backlog.
    void Pump() {
        if (writing_ || closing_ || !added_) return;
        bool binary = false;
        if (!queue_.empty()) {
            current_ = std::move(queue_.front());
            queue_.pop_front();
        } else {
            current_.clear();
            while (current_.empty() && !dirty_.empty()) {
                const int id = *dirty_.begin();
                dirty_.erase(dirty_.begin());
                if (const NodeState* node = server_.hub.Find(id))
                    current_ = ScreenMessage(id, sent_[id], node->cells);
            }
            if (current_.empty()) return;
            binary = true;
        }
        writing_ = true;
        ws_.binary(binary);
        ws_.async_write(asio::buffer(current_),
                        [self = this->shared_from_this()](beast::error_code error, size_t) {
                            self->writing_ = false;
                            if (error) {
                                self->Fail();
                                return;
                            }
                            self->Pump();
                        });
    }

    void ReadNext() {
        ws_.async_read(in_, [self = this->shared_from_this()](beast::error_code error, size_t) {
            if (error) {
                self->Fail();
                return;
            }
            const std::string command = beast::buffers_to_string(self->in_.data());
            self->in_.consume(self->in_.size());
            if (self->rate_.Take()) self->Command(command);
            if (!self->closing_) self->ReadNext();
        });
    }

    void Fail() {
        if (closing_) return;
        closing_ = true;
        if (added_) server_.hub.RemovePage(this);
        if (sit_) sit_->Close();
        sit_.reset();
        CloseStream(ws_.next_layer());
    }

    // "sit ID", "take", "leave", "key NAME", "text TYPED".
    void Command(const std::string& command) {
        const size_t space = command.find(' ');
        const std::string verb = command.substr(0, space);
        const std::string rest =
            space == std::string::npos ? std::string() : command.substr(space + 1);
        if (verb == "sit") {
            Sit(std::atoi(rest.c_str()));
        } else if (verb == "take" && sit_) {
            sit_->Send(seat::kTakeOver, {});
        } else if (verb == "leave" && sit_) {
            sit_->Close();
            sit_.reset();
            Queue(EventMessage("left", sitId_, "You have left the seat; the call goes on."));
        } else if (verb == "key" && sit_) {
            if (rest == "F5") {
                Queue(EventMessage("note", sitId_,
                                   "F5 (the SysOp's shell) is not given from the page: "
                                   "use zorvane seat on a terminal for it."));
            } else if (std::optional<std::string> bytes = KeyBytes(rest)) {
                sit_->Send(seat::kKeys, *bytes);
            }
        } else if (verb == "text" && sit_) {
            const std::string typed = TypedText(rest);
            if (!typed.empty()) sit_->Send(seat::kKeys, typed);
        }
    }

    void Sit(int id) {
        if (sit_) sit_->Close();
        sit_.reset();
        const NodeState* node = server_.hub.Find(id);
        if (node == nullptr) return;
        std::string failure;
        const int fd = ConnectToSeat(node->path, failure);
        if (fd < 0) {
            Queue(EventMessage("left", id, "No door answers there (" + failure + ")."));
            return;
        }
        sitId_ = id;
        sit_ = std::make_shared<SeatConnection>(server_.io, fd);
        std::weak_ptr<PageSession> page = this->shared_from_this();
        std::weak_ptr<SeatConnection> link = sit_;
        sit_->Start(
            seat::kAttach, "25 80\na browser at " + peer_,
            [page, link, id](const seat::Message& message) {
                if (auto self = page.lock()) self->FromSeat(id, message);
            },
            [page, link, id] {
                auto self = page.lock();
                if (!self || self->sit_ != link.lock()) return;
                self->sit_.reset();
                self->Queue(EventMessage("left", id, "The door has gone."));
            });
        Queue(EventMessage("sat", id, ""));
    }

    void FromSeat(int id, const seat::Message& message) {
        switch (message.type) {
            case seat::kHeld:
                Queue(EventMessage("held", id, ShownText(message.payload)));
                break;
            case seat::kBye:
                if (sit_) sit_->Close();
                sit_.reset();
                Queue(EventMessage("left", id, ShownText(message.payload)));
                break;
            case seat::kShell:
                // Never asked for from here; should a door ask, the shell has ended at once.
                if (sit_) sit_->Send(seat::kShellEnded, {});
                break;
            default:
                break;  // the seat's terminal frames: the page draws from the watched console
        }
    }

    websocket::stream<Stream> ws_;
    Request request_;  ///< the upgrade, kept until it is answered
    Server::State& server_;
    Slot slot_;
    std::string peer_;
    RateLimit rate_;
    beast::flat_buffer in_;
    std::deque<std::string> queue_;
    std::string current_;
    std::set<int> dirty_;
    std::map<int, std::string> sent_;
    bool added_ = false;
    bool writing_ = false;
    bool closing_ = false;
    std::shared_ptr<SeatConnection> sit_;
    int sitId_ = 0;
};

/// One connection until it becomes a page's WebSocket or closes.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    HttpSession(Stream&& stream, Server::State& server, Slot slot, std::string peer)
        : stream_(std::move(stream)),
          server_(server),
          slot_(std::move(slot)),
          peer_(std::move(peer)) {}

    void Run() {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream_).expires_after(
                std::chrono::seconds(server_.limits.requestSeconds));
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code error) {
                                        if (error) {
                                            CloseStream(self->stream_);
                                            return;
                                        }
                                        self->Read();
                                    });
        } else {
            Read();
        }
    }

  private:
    void Read() {
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(server_.limits.headerBytes));
        parser_->body_limit(server_.limits.bodyBytes);
        beast::get_lowest_layer(stream_).expires_after(
            std::chrono::seconds(server_.limits.requestSeconds));
        http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code error, size_t) {
                if (error) {
                    CloseStream(self->stream_);  // malformed, too long, too slow or closed
                    return;
                }
                self->Handle(self->parser_->release());
            });
    }

    void Handle(Request request) {
        bool fromQuery = false;
        if (!server_.Authorised(request, fromQuery)) {
            Reply(Bare(http::status::forbidden, request.version()));
            return;
        }
        if (!server_.requests.Take()) {
            Reply(Bare(http::status::too_many_requests, request.version()));
            return;
        }
        std::string_view path = request.target();
        path = path.substr(0, path.find('?'));
        if (path == "/ws" && websocket::is_upgrade(request)) {
            if (!server_.SameOrigin(request)) {
                Reply(Bare(http::status::forbidden, request.version()));
                return;
            }
            if (server_.pages >= server_.limits.pages) {
                Reply(Bare(http::status::service_unavailable, request.version()));
                return;
            }
            std::make_shared<PageSession<Stream>>(std::move(stream_), server_, std::move(slot_),
                                                  peer_)
                ->Start(std::move(request));
            return;
        }
        Reply(server_.Answer(request, fromQuery));
    }

    // A refusal says nothing but its status, and ends the connection.
    static Response Bare(http::status status, unsigned version) {
        Response response{status, version};
        response.keep_alive(false);
        response.prepare_payload();
        return response;
    }

    void Reply(Response response) {
        response_ = std::move(response);
        http::async_write(stream_, response_,
                          [self = this->shared_from_this()](beast::error_code error, size_t) {
                              if (error || !self->response_.keep_alive()) {
                                  CloseStream(self->stream_);
                                  return;
                              }
                              self->Read();
                          });
    }

    Stream stream_;
    Server::State& server_;
    Slot slot_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Response response_;
};

}  // namespace

void Server::State::Accept() {
    acceptor.async_accept(io, [this](beast::error_code error, tcp::socket socket) {
        if (error) {
            if (error != asio::error::operation_aborted) Accept();
            return;
        }
        if (connections >= limits.connections) {
            boost::system::error_code ignored;
            socket.close(ignored);
            Accept();
            return;
        }
        ++connections;
        Slot slot(&connections, [](int* count) { --*count; });
        boost::system::error_code ignored;
        const tcp::endpoint remote = socket.remote_endpoint(ignored);
        const std::string peer = remote.address().to_string() + ":" + std::to_string(remote.port());
        if (tls) {
            std::make_shared<HttpSession<TlsStream>>(TlsStream(std::move(socket), *tls), *this,
                                                     std::move(slot), peer)
                ->Run();
        } else {
            std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)), *this,
                                                       std::move(slot), peer)
                ->Run();
        }
        Accept();
    });
}

Server::Server(asio::io_context& io, const WebOptions& options, std::string secret, Hub& hub,
               RequestLimits limits)
    : state_(std::make_shared<State>(io, options, std::move(secret), hub, limits)) {
    State& s = *state_;
    if (!options.tlsCertificate.empty()) {
        s.tls.emplace(asio::ssl::context::tls_server);
        boost::system::error_code error;
        s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
        s.tls->use_certificate_chain_file(options.tlsCertificate, error);
        if (error)
            throw StartFailure("cannot use the certificate " + options.tlsCertificate + ": " +
                               error.message());
        s.tls->use_private_key_file(options.tlsKey, asio::ssl::context::pem, error);
        if (error)
            throw StartFailure("cannot use the key " + options.tlsKey + ": " + error.message());
    }
    boost::system::error_code error;
    const tcp::endpoint endpoint(asio::ip::make_address(options.address, error), options.port);
    if (error) throw StartFailure(options.address + " is no address: " + error.message());
    s.acceptor.open(endpoint.protocol(), error);
    if (!error) s.acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) s.acceptor.bind(endpoint, error);
    if (!error) s.acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        throw StartFailure("cannot listen on " + options.address + ":" +
                           std::to_string(options.port) + ": " + error.message());
    }
    s.Accept();
}

Server::~Server() {
    boost::system::error_code ignored;
    state_->acceptor.close(ignored);
}

std::string Server::Address() const {
    const State& s = *state_;
    const std::string host = s.options.address.find(':') != std::string::npos
                                 ? "[" + s.options.address + "]"
                                 : s.options.address;
    const uint16_t port = s.acceptor.local_endpoint().port();
    return std::string(s.tls ? "https://" : "http://") + host + ":" + std::to_string(port) +
           "/?token=" + s.secret;
}

}  // namespace zorvane::web
