#pragma once
// Waiting on and reading from plain descriptors (pipes, sockets, pty masters) in tests.
#include <cstddef>
#include <string>

namespace zorvane::test {

/// Whether `fd` becomes readable (or hung up) within `ms` milliseconds.
bool WaitReadable(int fd, int ms);
/// Reads from `fd` until `count` bytes have arrived or it has been quiet for a second.
std::string ReadCount(int fd, size_t count);

}  // namespace zorvane::test
