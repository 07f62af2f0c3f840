#pragma once
// Fields of the PCBoard record files: little-endian numbers, single bytes and fixed-width
// character fields at fixed offsets of a record image. Every access is checked against the
// image, so no field can reach outside it whatever offsets and widths are asked for.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorvane {

using ConstBytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

/// The `width` bytes at `offset`, one character each, as they stand. Raises 5 when the field
/// does not lie inside the image.
std::string FieldText(ConstBytes image, size_t offset, size_t width);

/// FieldText without blanks at either end.
std::string FieldTrimmed(ConstBytes image, size_t offset, size_t width);

/// FieldText with every zero byte turned into a blank, then without blanks at either end (the
/// way USERS.SYS pads its names).
std::string FieldCleaned(ConstBytes image, size_t offset, size_t width);

/// The byte at `offset`; raises 5 outside the image.
uint8_t FieldByte(ConstBytes image, size_t offset);
/// The 16-bit little-endian number at `offset`, signed or unsigned; raises 5 outside the image.
int16_t FieldI16(ConstBytes image, size_t offset);
uint16_t FieldU16(ConstBytes image, size_t offset);
/// The 32-bit signed little-endian number at `offset`; raises 5 outside the image.
int32_t FieldI32(ConstBytes image, size_t offset);

/// Writes `text` into the field, cut to `width` or padded with blanks.
void PutText(MutableBytes image, size_t offset, size_t width, std::string_view text);
/// Writes the low 16 bits of `value`, little-endian.
void PutI16(MutableBytes image, size_t offset, long long value);
/// Writes `value` as 32 bits, little-endian.
void PutI32(MutableBytes image, size_t offset, int32_t value);
/// Writes `value` as one byte; raises 5 (illegal function call) when it is outside 0-255, and
/// then nothing is written.
void PutByte(MutableBytes image, size_t offset, long long value);

/// The image's bytes as a block to write to a file.
std::string_view ImageBytes(ConstBytes image);

/// Reads as many bytes as `image` holds from `offset` of the file at `path` into `image`. Raises 62
/// when the file is shorter, or the file's own failure (53 missing, ...), at location 0.
void LoadImage(std::string_view path, int64_t offset, MutableBytes image);

}  // namespace zorvane
