/*
 * Waits on a descriptor with poll and gathers its bytes in chunks.
 */
#include "support/fd_io.h"

#include <poll.h>
#include <unistd.h>

namespace zorvane::test {

bool WaitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

std::string ReadCount(int fd, size_t count) {
    std::string got;
    char buffer[4096];
    // Each chunk gets a new second, and the last one may carry the result past `count`.
    while (got.size() < count && WaitReadable(fd, 1000)) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

}  // namespace zorvane::test
