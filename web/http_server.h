#pragma once
// The view's HTTP and WebSocket side (Boost.Beast on the one Asio event loop): the page's files
// and one WebSocket per open page, only for a request that carries the secret.
#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>

#include "web/hub.h"
#include "web/web_options.h"

namespace zorvane::web {

/// What a request may take, and how often.
struct RequestLimits {
    int connections = 16;  ///< open at once (pages included); more are closed at once
    int pages = 4;         ///< WebSockets open at once
    size_t headerBytes = 8192;
    size_t bodyBytes = 4096;        ///< the page sends no bodies; a longer one ends the connection
    int requestSeconds = 10;        ///< to send a whole request, and between requests kept alive
    double requestsPerSecond = 30;  ///< with the secret, over all connections; twice that at once
    size_t pageMessageBytes = 4096;
    double pageMessagesPerSecond = 200;  ///< keys and commands from one page; twice that at once
    size_t pageBacklog = 1024;  ///< events waiting for a page that does not read: then it is closed
};

class Server {
  public:
    /// Listens as `options` say. Throws StartFailure.
    Server(boost::asio::io_context& io, const WebOptions& options, std::string secret, Hub& hub,
           RequestLimits limits = {});
    ~Server();
    /// The address to open, secret included.
    std::string Address() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace zorvane::web
