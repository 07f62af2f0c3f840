// A page's WebSocket over plain TCP.
#include "web/page_session.h"

namespace zorvane::web {

// The header declares these extern, so no other file builds them; without these three lines the
// program would not link.
template void PageSession<PlainStream>::Start(Request);
template void PageSession<PlainStream>::Pump();
template void PageSession<PlainStream>::ReadNext();

void OpenPage(PlainStream&& stream, Server::State& server, Slot slot, std::string peer,
              Request request) {
    // Start's handler holds a shared_ptr to the session, which keeps it alive after this temporary
    // one goes.
    std::make_shared<PageSession<PlainStream>>(std::move(stream), server, std::move(slot),
                                               std::move(peer))
        ->Start(std::move(request));
}

}  // namespace zorvane::web
