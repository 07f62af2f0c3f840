/*
 * Checks the 8x8 banner glyphs by the properties of their shapes, such as blank rows, symmetry and
 * strokes in given places, mostly without stored bitmaps, so a glyph can be redrawn as long as
 * these hold. The glyph tests read pixels through a few small helpers that agree on one bit order.
 * The code page tests compare chosen bytes with known characters, then decode the UTF-8 of bytes 1
 * to 255 independently and match it against the code point.
 */
#include "platform/console/font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/text/cp437.h"

namespace zorvane {
namespace {

using Glyph = std::array<uint8_t, 8>;

// Column 0 is the leftmost pixel and the highest bit, so column 3 tests 0x10. Row and column must
// be 0 to 7; nothing checks them.
bool Lit(const Glyph& glyph, int row, int column) {
    return glyph[row] & (0x80 >> column);
}

int PixelCount(const Glyph& glyph) {
    int count = 0;
    for (uint8_t row : glyph) count += __builtin_popcount(row);
    return count;
}

// Moves column c to 7 - c, so a row of 0xC0 becomes 0x03. The result has to start zeroed because
// lit pixels are only ORed in.
Glyph Mirrored(const Glyph& glyph) {
    Glyph out{};
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (Lit(glyph, row, column)) out[row] |= static_cast<uint8_t>(0x80 >> (7 - column));
        }
    }
    return out;
}

TEST(FontTest, SpaceAndCharactersOutsideTheFontAreBlank) {
    for (int ch : {0, 1, 31, 32, 127, 128, 0xDB, 255}) {
        EXPECT_EQ(PixelCount(BannerGlyph(static_cast<uint8_t>(ch))), 0) << ch;
    }
}

TEST(FontTest, EveryPrintableCharacterIsDrawnAndDistinct) {
    std::set<Glyph> seen;
    for (int ch = 33; ch <= 126; ++ch) {
        const Glyph glyph = BannerGlyph(static_cast<uint8_t>(ch));
        EXPECT_GT(PixelCount(glyph), 2) << static_cast<char>(ch);
        // The set compares whole bitmaps, so the insert fails when two characters have exactly the
        // same pixels.
        EXPECT_TRUE(seen.insert(glyph).second) << static_cast<char>(ch) << " looks like another";
    }
    EXPECT_NE(BannerGlyph('E'), BannerGlyph('R'));
    EXPECT_NE(BannerGlyph('O'), BannerGlyph('0'));
    EXPECT_NE(BannerGlyph('!'), BannerGlyph('|'));
}

TEST(FontTest, IIsASymmetricVerticalBar) {
    const Glyph i = BannerGlyph('I');
    EXPECT_EQ(Mirrored(i), i);
    // Row 7 is left out because it lies below the baseline, where capitals are blank.
    for (int row = 0; row < 7; ++row) {
        EXPECT_TRUE(Lit(i, row, 3) && Lit(i, row, 4)) << "stem, row " << row;
        EXPECT_FALSE(Lit(i, row, 0) || Lit(i, row, 7)) << "narrow, row " << row;
    }
    EXPECT_GT(__builtin_popcount(i[0]), __builtin_popcount(i[3])) << "serifs wider than the stem";
}

TEST(FontTest, ShapesHaveTheirSymmetries) {
    // Mirroring flips the whole cell, so these glyphs must also be centred between columns 3 and
    // 4; an even shape drawn one column off would fail.
    for (char ch : std::string("AHIMOTUVWXY8*+-=^")) {
        EXPECT_EQ(Mirrored(BannerGlyph(ch)), BannerGlyph(ch)) << ch << " is left-right symmetric";
    }
    for (const char* pair : {"()", "[]", "{}", "<>", "/\\", "bd", "pq"}) {
        EXPECT_EQ(Mirrored(BannerGlyph(pair[0])), BannerGlyph(pair[1])) << pair;
    }
    // Without letters that must change, a Mirrored that merely returned its input would pass the
    // first loop.
    EXPECT_NE(Mirrored(BannerGlyph('E')), BannerGlyph('E'));
    EXPECT_NE(Mirrored(BannerGlyph('R')), BannerGlyph('R'));
}

TEST(FontTest, LettersSitOnTheBaselineAndDescendersGoBelow) {
    for (char ch = 'A'; ch <= 'Z'; ++ch) EXPECT_EQ(BannerGlyph(ch)[7], 0) << ch;
    for (char ch = '0'; ch <= '9'; ++ch) EXPECT_EQ(BannerGlyph(ch)[7], 0) << ch;
    const std::string descenders = "gjpqy";
    for (char ch = 'a'; ch <= 'z'; ++ch) {
        const bool descends = BannerGlyph(ch)[7] != 0;
        // Works both ways: the five descenders must reach row 7 and the other letters must stay
        // off it.
        EXPECT_EQ(descends, descenders.find(ch) != std::string::npos) << ch;
    }
    // Lower case starts lower than capitals, apart from the tall letters.
    for (char ch : std::string("acemnorsuvwxz")) {
        EXPECT_EQ(BannerGlyph(ch)[0] | BannerGlyph(ch)[1], 0) << ch;
    }
}

TEST(FontTest, LetterShapesAreRecognisable) {
    const Glyph o = BannerGlyph('O');
    EXPECT_FALSE(Lit(o, 3, 3) || Lit(o, 3, 4)) << "O is hollow";
    EXPECT_TRUE(Lit(o, 3, 1) && Lit(o, 3, 6)) << "O has both sides";
    const Glyph e = BannerGlyph('E');
    for (int row = 0; row < 7; ++row) EXPECT_TRUE(Lit(e, row, 1)) << "E has a full left stem";
    EXPECT_TRUE(Lit(e, 0, 6) && Lit(e, 6, 6) && !Lit(e, 3, 6)) << "E: long top and bottom arms";
    const Glyph bang = BannerGlyph('!');
    EXPECT_EQ(bang[5], 0) << "! has a gap above its dot";
    EXPECT_NE(bang[6], 0);
    const Glyph dash = BannerGlyph('-');
    int litRows = 0;
    for (uint8_t row : dash) litRows += row != 0;
    EXPECT_EQ(litRows, 1);
    const Glyph underscore = BannerGlyph('_');
    EXPECT_EQ(underscore[7], 0xFF);
    // Row 7 already accounts for all eight pixels, so the other rows must be blank.
    EXPECT_EQ(PixelCount(underscore), 8);
}

TEST(Cp437Test, MapsTheWholeCodePage) {
    const struct {
        uint8_t ch;
        char32_t code;
        const char* utf8;
    } cases[] = {
        {'A', U'A', "A"},
        {' ', U' ', " "},
        {'~', U'~', "~"},
        {0x00, U' ', " "},
        {0x01, U'☺', "☺"},
        {0x03, U'♥', "♥"},
        {0x0E, U'♫', "♫"},
        {0x1A, U'→', "→"},
        {0x1F, U'▼', "▼"},
        {0x7F, U'⌂', "⌂"},
        {0x80, U'Ç', "\xC3\x87"},
        {0x9B, U'¢', "¢"},
        {0x9E, U'₧', "₧"},
        {0xB0, U'░', "░"},
        {0xB1, U'▒', "▒"},
        {0xB2, U'▓', "▓"},
        {0xB3, U'│', "│"},
        {0xBA, U'║', "║"},
        {0xBB, U'╗', "╗"},
        {0xC4, U'─', "─"},
        {0xC9, U'╔', "\xE2\x95\x94"},
        {0xCD, U'═', "═"},
        {0xDA, U'┌', "┌"},
        {0xDB, U'█', "█"},
        {0xE1, U'ß', "ß"},
        {0xE3, U'π', "π"},
        {0xFB, U'√', "√"},
        {0xFE, U'■', "■"},
        {0xFF, U'\u00A0', "\xC2\xA0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp437ToUnicode(c.ch), c.code) << int(c.ch);
        EXPECT_EQ(Cp437ToUtf8(c.ch), c.utf8) << int(c.ch);
    }
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(cp437::kDoubleVertical)), U'║');
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(cp437::kFullBlock)), U'█');
}

// Decodes one UTF-8 character, or returns 0 when the bytes are not exactly one.
char32_t DecodeOne(const std::string& s) {
    // Plain char may be signed, and a negative value would upset the comparison and the shifts
    // below.
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.size() == 1 && b(0) < 0x80) return b(0);
    if (s.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80) {
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    }
    if (s.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80) {
        // For E2 95 94 this gives 0x2000 | 0x540 | 0x14 = 0x2554, the double top-left corner.
        // Longer forms are not decoded and end as 0.
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    }
    return 0;
}

TEST(Cp437Test, EveryByteHasItsOwnPrintableCharacter) {
    std::set<char32_t> seen;
    // Byte 0 is skipped because it maps to a space, as 0x20 does, and would count as a repeat.
    for (int ch = 1; ch < 256; ++ch) {
        const char32_t code = Cp437ToUnicode(static_cast<uint8_t>(ch));
        EXPECT_TRUE(seen.insert(code).second)
            << "byte " << ch << " repeats U+" << std::hex << static_cast<uint32_t>(code);
        // Refuses the control ranges, which a terminal could act on instead of drawing. The
        // no-break space of byte 0xFF, U+00A0, is the first code past the upper range.
        EXPECT_FALSE(code < 0x20 || (code >= 0x7F && code < 0xA0)) << "byte " << ch;
        EXPECT_EQ(DecodeOne(Cp437ToUtf8(static_cast<uint8_t>(ch))), code) << "byte " << ch;
        // 0x7F is excluded because it maps to the house sign, not to its ASCII value.
        if (ch >= 0x20 && ch < 0x7F) {
            EXPECT_EQ(code, static_cast<char32_t>(ch));
        }
    }
}

}  // namespace
}  // namespace zorvane
