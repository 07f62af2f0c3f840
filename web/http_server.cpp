// The listener: each connection accepted within the bounds goes to its session, plain or TLS.
#include "web/http_server.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

#include "web/server_state.h"

namespace zorvane::web {

// Keeps one accept pending: the handler starts the next one on each path except the aborted one.
// There it returns without touching a member, since the state may be gone by then.
void Server::State::Accept() {
    acceptor.async_accept(io, [this](boost::system::error_code error, tcp::socket socket) {
        if (error) {
            // Other errors, such as a caller who hung up before being accepted, must not end the
            // listening.
            if (error != asio::error::operation_aborted) Accept();
            return;
        }
        // With the default of 16, a seventeenth connection is closed without an answer.
        if (connections >= limits.connections) {
            boost::system::error_code ignored;
            socket.close(ignored);
            Accept();
            return;
        }
        ++connections;
        // The slot takes one off the count when it is destroyed, so a session need not do so on
        // each way out. It points into this state, which must therefore outlive it.
        Slot slot(&connections, [](int* count) { --*count; });
        boost::system::error_code ignored;
        // A peer already gone leaves an empty endpoint here; without the error argument the call
        // would throw out of the handler.
        const tcp::endpoint remote = socket.remote_endpoint(ignored);
        const std::string peer = remote.address().to_string() + ":" + std::to_string(remote.port());
        if (tls) {
            ServeTls(std::move(socket), *this, std::move(slot), peer);
        } else {
            ServePlain(std::move(socket), *this, std::move(slot), peer);
        }
        Accept();
    });
}

Server::Server(asio::io_context& io, const WebOptions& options, std::string secret, Hub& hub,
               RequestLimits limits)
    : state_(std::make_shared<State>(io, options, std::move(secret), hub, limits)) {
    State& s = *state_;
    // Without a certificate tls stays empty, and that alone makes Accept serve plain connections
    // and Address say http.
    if (!options.tlsCertificate.empty()) {
        s.tls.emplace(asio::ssl::context::tls_server);
        boost::system::error_code error;
        // Leaves TLS 1.2 and later.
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
    // make_address takes numeric addresses and looks up no names. On failure the endpoint is built
    // from an empty address, but the check below throws before it is used.
    const tcp::endpoint endpoint(asio::ip::make_address(options.address, error), options.port);
    if (error) throw StartFailure(options.address + " is no address: " + error.message());
    // Each step runs if the one before succeeded, so error keeps the first failure for the
    // message. Address reuse has to be set before bind to have an effect.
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
    // The pending accept then completes with operation_aborted, which ends the chain in Accept.
    state_->acceptor.close(ignored);
}

std::string Server::Address() const {
    const State& s = *state_;
    // An IPv6 address needs brackets in a URL, to part its colons from the port's: ::1 becomes
    // [::1].
    const std::string host = s.options.address.find(':') != std::string::npos
                                 ? "[" + s.options.address + "]"
                                 : s.options.address;
    // Asked of the socket, because with port 0 in the options the system picks the port.
    const uint16_t port = s.acceptor.local_endpoint().port();
    return std::string(s.tls ? "https://" : "http://") + host + ":" + std::to_string(port) +
           "/?token=" + s.secret;
}

}  // namespace zorvane::web
