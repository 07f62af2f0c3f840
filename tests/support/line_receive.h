#pragma once
// Reading what reaches a caller's line in a test, bounded in time.
#include <string>

#include "platform/line/line.h"
#include "support/fd_io.h"

namespace zorvane::test {

/// Receives until `count` bytes have arrived or the line has been quiet for a second.
inline std::string ReceiveCount(LineBackend& line, size_t count) {
    std::string got;
    while (got.size() < count && WaitReadable(line.InputDescriptor(), 1000)) {
        if (!line.Receive(got)) break;
    }
    return got;
}

}  // namespace zorvane::test
