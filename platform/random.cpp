#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <system_error>

namespace zorvane {

namespace {

/// Fills `out` from the kernel's source, however many pieces it comes in.
void FillRandom(void* out, size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < size) {
        ssize_t n = getrandom(bytes + got, size - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        got += static_cast<size_t>(n);
    }
}

}  // namespace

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
    return UniformBelow(bound, 32, [] {
        uint32_t value = 0;
        FillRandom(&value, sizeof value);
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
