#pragma once
// The address of a Unix socket at a path, for the tests' own listeners and clients.
#include <sys/un.h>

#include <cstring>
#include <string>

namespace zorvane::test {

inline sockaddr_un UnixAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

}  // namespace zorvane::test
