#pragma once
// A caller connected to the door over TCP on loopback, as a telnet client reaches a BBS: a
// listener on 127.0.0.1 port 0, a connection to it, and the accepted socket.
namespace zorvane::test {

struct TcpPair {
    int caller = -1;  ///< the client's end
    int door = -1;    ///< the accepted socket, the door's line
};

/// Both ends connected; the listener is closed again. Throws when loopback refuses.
TcpPair ConnectedTcpPair();

}  // namespace zorvane::test
