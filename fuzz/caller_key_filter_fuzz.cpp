// Feeds the caller's key filter arbitrary bytes at arbitrary times. Each input is a run of
// records: a control byte (how many bytes follow in this read, and how long after the last read
// they came) and then those bytes. Whatever comes in, the filter gives no more keys than it
// was fed bytes, every key is a byte, a key it says is ready is there, nothing waits past the
// moment the filter names for it, and once a late tail's time has passed nothing is left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/line/caller_key_filter.h"

namespace {

using zorvane::CallerKeyFilter;

size_t Drain(CallerKeyFilter& filter, int64_t nowMs) {
    size_t keys = 0;
    for (;;) {
        const bool ready = filter.HasKey();
        const int key = filter.Next(nowMs);
        if (ready && key < 0) std::abort();
        if (key < 0) return keys;
        if (key > 255) std::abort();
        ++keys;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CallerKeyFilter filter;
    int64_t nowMs = 0;
    size_t fed = 0;
    size_t keys = 0;
    size_t at = 0;
    while (at < size) {
        const uint8_t control = data[at++];
        const size_t length = control & 0x07;
        nowMs += (control >> 3) * 7;  // 0..217 ms: either side of the pause
        for (size_t i = 0; i < length && at < size; ++i, ++at, ++fed) filter.Feed(data[at], nowMs);
        keys += Drain(filter, nowMs);
        if (filter.Pending() && filter.PendingUntilMs() < nowMs) std::abort();
    }
    // A sequence's tail may come up to kLateTailMs after its ESC; after that nothing waits.
    nowMs += CallerKeyFilter::kLateTailMs;
    keys += Drain(filter, nowMs);
    if (filter.Pending() || keys > fed) std::abort();
    return 0;
}
