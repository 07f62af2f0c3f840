// The record fields: little-endian numbers both ways, blank-padded texts, one-byte values that
// must fit, and no field reaching outside its record.
#include "dropfiles/binary_fields.h"

#include <gtest/gtest.h>

#include <array>

#include "support/failure_number.h"

namespace zorvane {
namespace {

// Exercises the helpers that read and write fields by offset in a fixed-size byte record. Each
// test fills a small array and checks it through the reading functions or byte by byte.
// FailureNumber turns a raised failure into its number, 5 for an illegal function call, and gives
// 0 when nothing was raised.
TEST(BinaryFieldsTest, NumbersAreLittleEndianAndKeepTheirBits) {
    std::array<uint8_t, 8> image{};
    PutI16(image, 0, -2);
    PutI16(image, 2, 70000);  // low 16 bits: 4464
    PutI32(image, 4, -123456);
    EXPECT_EQ(image[0], 0xFE);
    EXPECT_EQ(image[1], 0xFF);
    EXPECT_EQ(FieldI16(image, 0), -2);
    EXPECT_EQ(FieldU16(image, 0), 65534);
    EXPECT_EQ(FieldI16(image, 2), 4464);
    EXPECT_EQ(FieldI32(image, 4), -123456);
}

TEST(BinaryFieldsTest, TextsAreCutOrPaddedAndCleanedOnReading) {
    std::array<uint8_t, 12> image{};
    PutText(image, 0, 5, "ALICE WEAVER");
    PutText(image, 5, 7, "OR");
    // Five bytes hold the cut ALICE, seven hold OR and its blanks; FieldText returns the padding
    // too.
    EXPECT_EQ(FieldText(image, 0, 12), "ALICEOR     ");
    const std::array<uint8_t, 8> padded = {' ', 'B', 'O', 'B', 0, 0, ' ', 0};
    EXPECT_EQ(FieldCleaned(padded, 0, 8), "BOB");
    EXPECT_EQ(FieldTrimmed(padded, 0, 4), "BOB");
    EXPECT_EQ(FieldText(padded, 4, 2), std::string(2, '\0'));
}

TEST(BinaryFieldsTest, AByteOutsideItsRangeIsAnIllegalFunctionCallAndWritesNothing) {
    std::array<uint8_t, 2> image = {7, 7};
    for (long long value : {256LL, -1LL, 100000LL}) {
        EXPECT_EQ(test::FailureNumber([&] { PutByte(image, 0, value); }), 5) << value;
        // The old 7 survives, so the range must be checked before the byte is stored.
        EXPECT_EQ(image[0], 7);
    }
    PutByte(image, 1, 255);
    EXPECT_EQ(FieldByte(image, 1), 255);
}

TEST(BinaryFieldsTest, NoFieldReachesOutsideItsRecord) {
    std::array<uint8_t, 10> image{};
    // The SIZE_MAX case guards the bounds check itself: 2 + SIZE_MAX wraps round to 1, which a
    // plain comparison of offset plus length with 10 would accept.
    const std::function<void()> outside[] = {
        [&] { FieldText(image, 8, 3); }, [&] { FieldText(image, 11, 0); },
        [&] { FieldI16(image, 9); },     [&] { FieldI32(image, 7); },
        [&] { FieldByte(image, 10); },   [&] { PutText(image, 5, 6, "x"); },
        [&] { PutI32(image, 8, 1); },    [&] { FieldText(image, 2, SIZE_MAX); },
    };
    for (const auto& access : outside) EXPECT_EQ(test::FailureNumber(access), 5);
    // Offset 10 is the end of the record, so a length of 0 fits; at offset 11 even that fails.
    EXPECT_EQ(test::FailureNumber([&] { FieldText(image, 10, 0); }), 0) << "an empty field";
}

}  // namespace
}  // namespace zorvane
