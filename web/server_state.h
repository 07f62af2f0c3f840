#pragma once
// What the view's connections share (private to web/): the listener, the bounds and the
// counts, and the answers to a request that need no stream, so the sessions over a plain and
// over a TLS connection each compile on their own.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "web/http_server.h"

namespace zorvane::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

/// Allows `rate` a second on average and twice that at once.
class RateLimit {
  public:
    explicit RateLimit(double rate) : rate_(rate), tokens_(2 * rate) {}
    bool Take();

  private:
    double rate_;
    double tokens_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

using Slot = std::shared_ptr<int>;  ///< holds one of the connections counted; gives it back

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
    bool Authorised(const Request& request, bool& fromQuery) const;
    // A page's WebSocket only from the page itself: a browser says where a script came from.
    bool SameOrigin(const Request& request) const;
    Response Answer(const Request& request, bool fromQuery) const;
};

/// Serves one accepted connection until it closes: over plain HTTP, or with TLS first.
void ServePlain(tcp::socket socket, Server::State& server, Slot slot, std::string peer);
void ServeTls(tcp::socket socket, Server::State& server, Slot slot, std::string peer);

}  // namespace zorvane::web
