// A connection to the view over plain TCP.
#include "web/http_session.h"

namespace zorvane::web {

void ServePlain(tcp::socket socket, Server::State& server, Slot slot, std::string peer) {
    std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)), server,
                                               std::move(slot), std::move(peer))
        ->Run();
}

}  // namespace zorvane::web
