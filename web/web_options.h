#pragma once
// What `zorvane web` is told on its command line.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zorvane::web {

/// Thrown for anything that keeps the view from starting; main() prints it.
struct StartFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WebOptions {
    std::string address = "127.0.0.1";
    uint16_t port = 8023;
    std::string tlsCertificate;  ///< PEM files; both or neither
    std::string tlsKey;
    bool insecure = false;  ///< plain HTTP on an address other than loopback, asked for by name
    bool help = false;
};

/// Reads the arguments after the program's name. Throws StartFailure for a mistake, and for a
/// listen address other than loopback with neither TLS nor --insecure.
WebOptions ReadWebOptions(int argc, char** argv);

/// True when `address` (a literal IPv4 or IPv6 address) is the machine's own loopback.
bool IsLoopback(const std::string& address);

std::string WebUsage();

}  // namespace zorvane::web
