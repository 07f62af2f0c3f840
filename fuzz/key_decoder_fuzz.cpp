// Feeds the key decoder arbitrary bytes at arbitrary times. Each input is a run of records: a
// control byte (how many bytes follow in this read, and how long after the last read they came)
// and then those bytes. Whatever comes in, every key is a byte, every 0 is followed by a scan
// code the door knows, and once the ESC pause has passed nothing is left waiting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console/keyboard.h"

namespace {

using zorvane::KeyDecoder;

struct KeyChecker {
    bool expectScanCode = false;

    void Drain(KeyDecoder& decoder, int64_t nowMs) {
        for (int key; (key = decoder.Next(nowMs)) != -1;) {
            if (key < 0 || key > 255) std::abort();
            if (expectScanCode) {
                if (!KeyDecoder::IsKnownScanCode(static_cast<uint8_t>(key))) std::abort();
                expectScanCode = false;
            } else {
                expectScanCode = key == 0;
            }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyDecoder decoder;
    KeyChecker checker;
    int64_t nowMs = 0;
    size_t at = 0;
    while (at < size) {
        const uint8_t control = data[at++];
        const size_t length = control & 0x07;
        nowMs += (control >> 3) * 4;  // 0..124 ms: either side of the ESC pause
        const size_t take = length < size - at ? length : size - at;
        decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + at), take), nowMs);
        at += take;
        checker.Drain(decoder, nowMs);
    }
    checker.Drain(decoder, nowMs + KeyDecoder::kEscapePauseMs);
    if (checker.expectScanCode || decoder.Pending()) std::abort();
    return 0;
}
