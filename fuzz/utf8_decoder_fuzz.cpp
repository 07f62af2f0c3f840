// Feeds the UTF-8 decoder of a caller's typing arbitrary bytes, split into arbitrary reads (the
// first byte gives their size). Whatever comes in, each character gives at most one byte, the
// same bytes give the same CP437 however they were split, and the door's own CP437 text
// (without controls, whose escape sequences go out untouched) comes back whole after the
// encoder has turned it into UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/line/utf8_codec.h"

namespace {

using zorvane::Cp437ToUtf8Encoder;
using zorvane::Utf8ToCp437Decoder;

std::string DecodeInReads(std::string_view utf8, size_t readSize) {
    Utf8ToCp437Decoder decoder;
    std::string cp437;
    for (size_t at = 0; at < utf8.size(); at += readSize) {
        decoder.Decode(utf8.substr(at, readSize), cp437);
    }
    return cp437;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t readSize = 1 + data[0] % 8;
    const std::string_view typed(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string whole = DecodeInReads(typed, typed.size() + 1);
    if (whole.size() > typed.size()) std::abort();
    if (DecodeInReads(typed, readSize) != whole) std::abort();

    std::string text(typed);
    for (char& ch : text) {
        if (static_cast<uint8_t>(ch) < 0x20) ch = ' ';
    }
    Cp437ToUtf8Encoder encoder;
    std::string utf8;
    encoder.Encode(text, utf8);
    if (DecodeInReads(utf8, readSize) != text) std::abort();
    return 0;
}
