/*
 * Builds a connected loopback pair within one thread: the kernel completes the connection through
 * the listener's backlog, so connect returns before accept is called.
 */
#include "support/tcp_pair.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zorvane::test {

TcpPair ConnectedTcpPair() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then writes it into address for connect
    // to use.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    TcpPair pair;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (pair.caller = socket(AF_INET, SOCK_STREAM, 0)) < 0 ||
        connect(pair.caller, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (pair.door = accept(listener, nullptr, nullptr)) < 0) {
        // The door's end needs no closing here: accept is the last step, so its failure leaves no
        // descriptor.
        if (pair.caller >= 0) close(pair.caller);
        close(listener);
        throw std::runtime_error("no TCP connection on loopback");
    }
    close(listener);
    return pair;
}

}  // namespace zorvane::test
