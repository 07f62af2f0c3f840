#pragma once
// Code page 437, the character set of the door's files, screens and wire.
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvane {

/// The Unicode code point a CP437 byte shows as (control range as the PC's glyphs).
char32_t Cp437ToUnicode(uint8_t ch);
/// The UTF-8 form of a code point of the Basic Multilingual Plane.
std::string Utf8Of(char32_t code);
/// The UTF-8 form of a CP437 byte.
std::string Cp437ToUtf8(uint8_t ch);
/// CP437 text as the UTF-8 of its glyphs, every byte one (the control range as the PC's
/// glyphs too): what a file or a drop file holds, shown without a raw control byte.
std::string Cp437GlyphsAsUtf8(std::string_view cp437);

/// Named CP437 box-drawing characters.
namespace cp437 {
inline constexpr char kFullBlock = '\xDB';
inline constexpr char kLightHorizontal = '\xC4';
inline constexpr char kLightVertical = '\xB3';
inline constexpr char kDoubleHorizontal = '\xCD';
inline constexpr char kDoubleVertical = '\xBA';
}  // namespace cp437

}  // namespace zorvane
