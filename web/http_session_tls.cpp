// A connection to the view over TLS.
#include "web/http_session.h"

namespace zorvane::web {

void ServeTls(tcp::socket socket, Server::State& server, Slot slot, std::string peer) {
    std::make_shared<HttpSession<TlsStream>>(TlsStream(std::move(socket), *server.tls), server,
                                             std::move(slot), std::move(peer))
        ->Run();
}

}  // namespace zorvane::web
