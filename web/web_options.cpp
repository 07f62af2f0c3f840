/*
 * Turns the command line into a WebOptions, or throws StartFailure at the first thing it cannot
 * accept. Each word is read in turn, with the listen address parsed and checked on the way; rules
 * that join several options are tested after the loop, so the order of arguments does not matter
 * to them.
 */
#include "web/web_options.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <string_view>

namespace zorvane::web {
namespace {

// "ADDR:PORT", "[v6]:PORT" or ":PORT" (loopback); port 0 lets the system choose one.
void ReadListen(const std::string& text, WebOptions& options) {
    // The last colon is the separator, since an IPv6 address has colons of its own: "[::1]:8023"
    // splits into "[::1]" and "8023", and the brackets come off below.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) throw StartFailure("--listen wants ADDR:PORT, not " + text);
    std::string host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    char* end = nullptr;
    const long number = std::strtol(port.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "80x" leaves end on 'x' and is
    // refused. A number too big for long comes back as the largest or smallest long, which the
    // range test catches.
    if (port.empty() || *end != '\0' || number < 0 || number > 65535) {
        throw StartFailure("--listen: " + port + " is no port number");
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty() || host == "localhost") host = "127.0.0.1";
    // Only the success of the parse matters; the IPv6 type is large enough to take either result.
    in6_addr probe{};
    if (inet_pton(AF_INET, host.c_str(), &probe) != 1 &&
        inet_pton(AF_INET6, host.c_str(), &probe) != 1) {
        throw StartFailure("--listen: " + host + " is no IP address");
    }
    options.address = host;
    options.port = static_cast<uint16_t>(number);
}

}  // namespace

bool IsLoopback(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    // ::ffff:127.x.x.x
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

WebOptions ReadWebOptions(int argc, char** argv) {
    WebOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Takes the next word and moves i past it, so the loop does not read the value as an
        // option. Call it once per option.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw StartFailure(std::string(word) + " wants a value");
            return argv[++i];
        };
        if (word == "--listen") {
            ReadListen(value(), options);
        } else if (word == "--tls-cert") {
            options.tlsCertificate = value();
        } else if (word == "--tls-key") {
            options.tlsKey = value();
        } else if (word == "--insecure") {
            options.insecure = true;
        } else if (word == "--help" || word == "-h") {
            options.help = true;
        } else {
            throw StartFailure("unknown argument " + std::string(word));
        }
    }
    // True when exactly one of the two is empty.
    if (options.tlsCertificate.empty() != options.tlsKey.empty()) {
        throw StartFailure("--tls-cert and --tls-key go together");
    }
    // An address that does not parse counts as not loopback, so it falls on the strict side here.
    if (!IsLoopback(options.address) && options.tlsCertificate.empty() && !options.insecure) {
        throw StartFailure(
            "will not serve the SysOp's view in plain HTTP on " + options.address +
            ", where others can listen: use an SSH tunnel to 127.0.0.1 (ssh -L 8023:127.0.0.1:8023 "
            "this-host), or give --tls-cert and --tls-key, or say --insecure");
    }
    return options;
}

std::string WebUsage() {
    return "usage: zorvane web [--listen ADDR:PORT] [--tls-cert FILE --tls-key FILE] [--insecure]\n"
           "  Serves a live view of every node in this folder's seats/ to a browser, on\n"
           "  127.0.0.1:8023 unless told otherwise. Run it in the doors' folder, as the user the\n"
           "  doors run as. It prints the address to open, with the secret that lets you in.\n";
}

}  // namespace zorvane::web
