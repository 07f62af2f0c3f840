#include "dropfiles/binary_fields.h"

#include <algorithm>
#include <cstring>

#include "platform/files/files.h"
#include "platform/os/failure.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr int16_t kIllegalFunctionCall = 5;

void CheckInside(size_t imageSize, size_t offset, size_t width) {
    // The first test keeps the subtraction from wrapping, and no sum of offset and width is formed
    // that could overflow. In a 128-byte record a 2-byte field fits at 126 and raises at 127.
    if (offset > imageSize || width > imageSize - offset) {
        RaiseFailure(kIllegalFunctionCall, 0, "record field outside its record");
    }
}

}  // namespace

std::string FieldText(ConstBytes image, size_t offset, size_t width) {
    CheckInside(image.size(), offset, width);
    return std::string(reinterpret_cast<const char*>(image.data() + offset), width);
}

std::string FieldTrimmed(ConstBytes image, size_t offset, size_t width) {
    return std::string(TrimBlanks(FieldText(image, offset, width)));
}

std::string FieldCleaned(ConstBytes image, size_t offset, size_t width) {
    std::string text = FieldText(image, offset, width);
    // Done before trimming, so zero padding goes as well: "BOB" followed by two zero bytes gives
    // "BOB". A zero byte between characters stays as a blank.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return std::string(TrimBlanks(text));
}

uint8_t FieldByte(ConstBytes image, size_t offset) {
    CheckInside(image.size(), offset, 1);
    return image[offset];
}

uint16_t FieldU16(ConstBytes image, size_t offset) {
    CheckInside(image.size(), offset, 2);
    return static_cast<uint16_t>(image[offset] | (image[offset + 1] << 8));
}

int16_t FieldI16(ConstBytes image, size_t offset) {
    // Same bits read as signed: bytes FF FF give -1.
    return static_cast<int16_t>(FieldU16(image, offset));
}

int32_t FieldI32(ConstBytes image, size_t offset) {
    CheckInside(image.size(), offset, 4);
    uint32_t value = 0;
    // Widened to unsigned before the shift, as a high byte of 128 or more moved up 24 bits would
    // not fit a signed int.
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(image[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// Fills the whole width: longer text is cut, shorter text is padded with blanks, so nothing of the
// old field remains.
void PutText(MutableBytes image, size_t offset, size_t width, std::string_view text) {
    CheckInside(image.size(), offset, width);
    for (size_t i = 0; i < width; ++i) {
        image[offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{' '};
    }
}

void PutI16(MutableBytes image, size_t offset, long long value) {
    CheckInside(image.size(), offset, 2);
    // Keeps the low 16 bits without a range check, unlike PutByte: 40000 reads back through
    // FieldI16 as -25536.
    const auto bits = static_cast<uint16_t>(static_cast<unsigned long long>(value) & 0xFFFFu);
    image[offset] = static_cast<uint8_t>(bits & 0xFF);
    image[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

void PutI32(MutableBytes image, size_t offset, int32_t value) {
    CheckInside(image.size(), offset, 4);
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void PutByte(MutableBytes image, size_t offset, long long value) {
    CheckInside(image.size(), offset, 1);
    if (value < 0 || value > 255) {
        RaiseFailure(kIllegalFunctionCall, 0,
                     std::to_string(value) + " does not fit a one-byte record field");
    }
    image[offset] = static_cast<uint8_t>(value);
}

// A view without a copy, valid only as long as the image's memory.
std::string_view ImageBytes(ConstBytes image) {
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}

void LoadImage(std::string_view path, int64_t offset, MutableBytes image) {
    // The image's size sets how much is read, and the image is untouched if the read raises.
    const std::string bytes = ReadAt(path, offset, static_cast<int64_t>(image.size()));
    std::memcpy(image.data(), bytes.data(), image.size());
}

}  // namespace zorvane
