// Feeds the telnet filter arbitrary bytes from the wire, split into arbitrary reads. The first
// byte picks the mode and the read sizes. Whatever comes in, the caller's data is never longer
// than the wire it came on, a passive filter answers nothing, the same bytes give the same data
// and answers however they were split, and the door's own bytes escaped for the wire come back
// whole through a fresh filter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/line/telnet_filter.h"

namespace {

using zorvane::TelnetFilter;

struct Received {
    std::string data;
    std::string replies;
};

Received ReceiveInReads(TelnetFilter::Mode mode, std::string_view wire, size_t readSize) {
    TelnetFilter filter(mode);
    Received got;
    for (size_t at = 0; at < wire.size(); at += readSize) {
        filter.Receive(wire.substr(at, readSize), got.data, got.replies);
    }
    return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t control = data[0];
    const auto mode =
        (control & 1) != 0 ? TelnetFilter::Mode::kNegotiating : TelnetFilter::Mode::kPassive;
    const size_t readSize = 1 + (control >> 1) % 16;
    const std::string_view wire(reinterpret_cast<const char*>(data + 1), size - 1);

    const Received whole = ReceiveInReads(mode, wire, wire.size() + 1);
    const Received split = ReceiveInReads(mode, wire, readSize);
    if (whole.data.size() > wire.size()) std::abort();
    if (mode == TelnetFilter::Mode::kPassive && !whole.replies.empty()) std::abort();
    if (split.data != whole.data || split.replies != whole.replies) std::abort();

    // The door's bytes (without CR, which takes a NUL or LF after it into the Enter) cross the
    // wire unchanged.
    std::string bytes(wire);
    for (char& ch : bytes) {
        if (ch == '\r') ch = '.';
    }
    const Received back =
        ReceiveInReads(TelnetFilter::Mode::kPassive, TelnetFilter::Escape(bytes), readSize);
    if (back.data != bytes) std::abort();
    return 0;
}
