#pragma once
// The two streams a connection to the view comes on (private to web/): plain TCP, or TLS over
// it when the view has a certificate.
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "web/server_state.h"

namespace zorvane::web {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <class Stream>
void CloseStream(Stream& stream) {
    boost::system::error_code ignored;
    beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(stream).close();
}

/// Makes the connection one open page's WebSocket, answering the upgrade `request`.
void OpenPage(PlainStream&& stream, Server::State& server, Slot slot, std::string peer,
              Request request);
void OpenPage(TlsStream&& stream, Server::State& server, Slot slot, std::string peer,
              Request request);

}  // namespace zorvane::web
