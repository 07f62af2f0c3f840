// Linked only into zorvane_scripted_draws, a test build of the program that is never
// installed: when ZORVANE_TEST_DRAWS names a file, the door's random source takes its values
// from the digits of that file, one digit a draw, in order, instead of from the kernel; the
// kernel serves again once they are used up (claim codes, say). Only the values of draws
// change: everything the door does with them is the product's own. The installed program has
// no such code and reads no such variable.
#include <sys/random.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/random.h"

namespace {

std::string scriptedDigits;
size_t nextDigit = 0;

// OsRandom asks for one 32-bit value a draw; a digit's value is below every bound the door
// draws with, so the rejection sampling keeps it and the draw gives the digit itself.
ssize_t ScriptedGetrandom(void* buffer, size_t length, unsigned int flags) {
    if (length != sizeof(uint32_t) || nextDigit >= scriptedDigits.size()) {
        return ::getrandom(buffer, length, flags);
    }
    const uint32_t value = static_cast<uint32_t>(scriptedDigits[nextDigit++] - '0');
    std::memcpy(buffer, &value, sizeof value);
    return sizeof value;
}

const bool installed = [] {
    const char* path = std::getenv("ZORVANE_TEST_DRAWS");
    if (path == nullptr) return false;
    std::ifstream file(path, std::ios::binary);
    for (char c : std::string(std::istreambuf_iterator<char>(file), {})) {
        if (c >= '0' && c <= '9') scriptedDigits += c;
    }
    zorvane::systemGetrandom = &ScriptedGetrandom;
    return true;
}();

}  // namespace
