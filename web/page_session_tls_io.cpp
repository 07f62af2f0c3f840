// What a page's WebSocket over TLS sends and reads, in a file apart from its handshake: Beast's
// WebSocket over TLS is the largest piece of the view to compile.
#include "web/page_session.h"

namespace zorvane::web {

template void PageSession<TlsStream>::Pump();
template void PageSession<TlsStream>::ReadNext();

}  // namespace zorvane::web
