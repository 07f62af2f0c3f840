// A page's WebSocket over TLS.
#include "web/page_session.h"

namespace zorvane::web {

void OpenPage(TlsStream&& stream, Server::State& server, Slot slot, std::string peer,
              Request request) {
    std::make_shared<PageSession<TlsStream>>(std::move(stream), server, std::move(slot),
                                             std::move(peer))
        ->Start(std::move(request));
}

}  // namespace zorvane::web
