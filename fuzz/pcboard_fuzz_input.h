#pragma once
// The PCBoard fuzz targets' input: one options byte, then each companion file but the last with
// its length (16 bits, little-endian) in front, and the last file taking whatever remains. A
// length past the end takes what is there, so every input splits into files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace zorvane::fuzz {

class PcboardFuzzInput {
  public:
    PcboardFuzzInput(const uint8_t* data, size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    /// The options byte; 0 when the input is empty.
    uint8_t Options() {
        const std::string_view byte = Take(1);
        return byte.empty() ? 0 : static_cast<uint8_t>(byte[0]);
    }

    /// The next file with its length in front.
    std::string_view Part() {
        const std::string_view length = Take(2);
        size_t n = 0;
        if (length.size() == 2) {
            n = static_cast<uint8_t>(length[0]) | (static_cast<uint8_t>(length[1]) << 8);
        }
        return Take(n);
    }

    /// Everything not taken yet.
    std::string_view Rest() { return Take(rest_.size()); }

  private:
    std::string_view Take(size_t n) {
        const std::string_view taken = rest_.substr(0, n);
        rest_.remove_prefix(taken.size());
        return taken;
    }

    std::string_view rest_;
};

/// PCBOARD.DAT with its users-file and caller-log lines naming files of the scratch directory,
/// so that no input can lead the reader to a file outside it.
inline std::string ScratchPcboardDat(std::string_view text) {
    std::vector<std::string> lines = SplitTextLines(text);
    if (lines.size() >= 29) lines[28] = "USERS";
    if (lines.size() >= 30) lines[29] = "CALLER";
    return JoinTextLines(lines);
}

}  // namespace zorvane::fuzz
