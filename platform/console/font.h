#pragma once
// An 8 x 8 banner font of our own drawing in the classic PC style.
#include <array>
#include <cstdint>

namespace zorvane {

/// The eight pixel rows of character `ch`, most significant bit leftmost. Characters 32 to 126
/// are drawn; every other character is blank.
std::array<uint8_t, 8> BannerGlyph(uint8_t ch);

}  // namespace zorvane
