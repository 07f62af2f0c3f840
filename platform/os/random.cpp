#include "platform/os/random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/os/failure.h"

namespace zorvane {

constinit GetrandomCall systemGetrandom = &::getrandom;

namespace {

constexpr int16_t kDeviceIoError = 57;

std::string SystemMessage(int err) {
    return std::strerror(err);
}

/// Fills `out` through `call`, however many pieces it comes in; gives the errno of a failure,
/// 0 when every byte came.
int FillFromCall(GetrandomCall call, unsigned char* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = call(out + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;  // a source that gives nothing would be asked for ever
        got += static_cast<size_t>(n);
    }
    return 0;
}

/// Fills `out` from the device at `path`; gives the errno of a failure, 0 when every byte came.
int FillFromDevice(const std::string& path, unsigned char* out, size_t size) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    int err = 0;
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;  // the device ran dry
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    return err;
}

}  // namespace

OsRandom::OsRandom(GetrandomCall call, std::string devicePath)
    : call_(call), devicePath_(std::move(devicePath)) {}

void OsRandom::Fill(void* out, size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    if (callFailure_.empty()) {
        const int err = FillFromCall(call_, bytes, size);
        if (err == 0) return;
        // A kernel call that failed once (no such call, or an I/O error) is not trusted again.
        callFailure_ = SystemMessage(err);
    }
    if (const int err = FillFromDevice(devicePath_, bytes, size); err != 0) {
        RaiseFailure(kDeviceIoError, 0,
                     "random source: getrandom: " + callFailure_ + "; " + devicePath_ + ": " +
                         SystemMessage(err));
    }
}

uint32_t UniformBelow(uint32_t bound, int bits, const std::function<uint32_t()>& draw) {
    if (bound <= 1) return 0;
    const uint64_t range = uint64_t{1} << bits;
    // The largest multiple of `bound` the draws reach: below it every value is equally often
    // each result of the modulo.
    const uint64_t limit = range - range % bound;
    for (;;) {
        const uint64_t value = draw() & (range - 1);
        if (value < limit) return static_cast<uint32_t>(value % bound);
    }
}

uint32_t OsRandom::Below(uint32_t bound) {
    return UniformBelow(bound, 32, [this] {
        uint32_t value = 0;
        Fill(&value, sizeof value);
        return value;
    });
}

uint32_t ScriptedRandom::Below(uint32_t bound) {
    if (values_.empty()) return 0;
    uint32_t value = values_.front();
    values_.pop_front();
    return bound <= 1 ? 0 : value % bound;
}

}  // namespace zorvane
