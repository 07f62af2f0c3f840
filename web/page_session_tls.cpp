// A page's WebSocket over TLS: its handshake (what it sends and reads is built in
// page_session_tls_io.cpp, beside this).
#include "web/page_session.h"

namespace zorvane::web {

template void PageSession<TlsStream>::Start(Request);

void OpenPage(TlsStream&& stream, Server::State& server, Slot slot, std::string peer,
              Request request) {
    std::make_shared<PageSession<TlsStream>>(std::move(stream), server, std::move(slot),
                                             std::move(peer))
        ->Start(std::move(request));
}

}  // namespace zorvane::web
