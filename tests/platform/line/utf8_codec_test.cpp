// CP437 to UTF-8 and back: the glyph table both ways, the control range left alone, escape
// sequences untouched, sequences split across reads, and malformed UTF-8 as "?".
#include "platform/line/utf8_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/cp437.h"

namespace zorvane {
namespace {

std::string Encoded(std::string_view cp437) {
    Cp437ToUtf8Encoder encoder;
    std::string out;
    encoder.Encode(cp437, out);
    return out;
}

// Decodes `utf8` in one read, then in two reads split at every point, then a byte a read;
// each way must give the same.
std::string DecodedEveryWay(const std::string& utf8) {
    Utf8ToCp437Decoder whole;
    std::string once;
    whole.Decode(utf8, once);
    for (size_t cut = 0; cut <= utf8.size(); ++cut) {
        Utf8ToCp437Decoder split;
        std::string twice;
        split.Decode(utf8.substr(0, cut), twice);
        split.Decode(utf8.substr(cut), twice);
        EXPECT_EQ(twice, once) << "cut after " << cut << " bytes";
    }
    Utf8ToCp437Decoder bytewise;
    std::string piecemeal;
    for (char c : utf8) bytewise.Decode(std::string(1, c), piecemeal);
    EXPECT_EQ(piecemeal, once) << "a byte a read";
    return once;
}

struct Cp437Glyph {
    uint8_t byte;
    char32_t code;
    const char* utf8;
};

// Letters, the line and block characters of the door's boxes and banners, Greek and the
// mathematical signs, and the last byte, the no-break space.
const Cp437Glyph kGlyphs[] = {
    {0x80, U'\u00C7', "\xC3\x87"},     {0x82, U'\u00E9', "\xC3\xA9"},
    {0x9E, U'\u20A7', "\xE2\x82\xA7"}, {0xB0, U'\u2591', "\xE2\x96\x91"},
    {0xB3, U'\u2502', "\xE2\x94\x82"}, {0xBA, U'\u2551', "\xE2\x95\x91"},
    {0xBB, U'\u2557', "\xE2\x95\x97"}, {0xC4, U'\u2500', "\xE2\x94\x80"},
    {0xC9, U'\u2554', "\xE2\x95\x94"}, {0xCD, U'\u2550', "\xE2\x95\x90"},
    {0xDB, U'\u2588', "\xE2\x96\x88"}, {0xDF, U'\u2580', "\xE2\x96\x80"},
    {0xE1, U'\u00DF', "\xC3\x9F"},     {0xE3, U'\u03C0', "\xCF\x80"},
    {0xFB, U'\u221A', "\xE2\x88\x9A"}, {0xFE, U'\u25A0', "\xE2\x96\xA0"},
    {0xFF, U'\u00A0', "\xC2\xA0"},
};

TEST(Cp437Utf8, GlyphsGoOutAsTheirUtf8AndComeBackAsTheirByte) {
    for (const Cp437Glyph& g : kGlyphs) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(g.byte));
        EXPECT_EQ(Encoded(std::string(1, static_cast<char>(g.byte))), g.utf8);
        EXPECT_EQ(Cp437ForTyped(g.code), g.byte);
        EXPECT_EQ(DecodedEveryWay(g.utf8), std::string(1, static_cast<char>(g.byte)));
    }
}

TEST(Cp437Utf8, EveryHighByteComesBackAsItself) {
    // No two bytes share a glyph and none is lost on the way there and back.
    std::string all;
    for (int b = 0x80; b <= 0xFF; ++b) all += static_cast<char>(b);
    EXPECT_EQ(DecodedEveryWay(Encoded(all)), all);
}

TEST(Cp437Utf8, TheControlRangeAndAsciiStayAsTheyAre) {
    // CR, LF, ESC, BEL, BS, TAB and FF drive the caller's terminal; the rest of the control
    // range shows nothing on it, as on the console model, and is not turned into glyphs.
    std::string low;
    for (int b = 0; b < 0x80; ++b) low += static_cast<char>(b);
    EXPECT_EQ(Encoded(low), low);
    EXPECT_EQ(DecodedEveryWay(low), low);
}

TEST(Cp437Utf8, EscapeSequencesGoOutUntouched) {
    struct Case {
        std::vector<std::string> writes;
        std::string expected;
    };
    const Case cases[] = {
        {{"\x1b[1;33m\xC4"}, "\x1b[1;33m\xE2\x94\x80"},
        // A control string's contents are the door's own bytes, up to BEL or ESC backslash.
        {{"\x1b]0;\x82\x07\x82"}, "\x1b]0;\x82\x07\xC3\xA9"},
        {{"\x1b]0;\x82\x1b\\\x82"}, "\x1b]0;\x82\x1b\\\xC3\xA9"},
        // A high byte abandons a control sequence and goes with it, as on the console model.
        {{"\x1b[1\x82\x82"}, "\x1b[1\x82\xC3\xA9"},
        {{"\x1b", "[", "0", "m\xDB"}, "\x1b[0m\xE2\x96\x88"},
        {{"\x1b]", "2;\xDB", "\x07", "\xDB"}, "\x1b]2;\xDB\x07\xE2\x96\x88"},
        {{"\x1b(", "B\xDB"}, "\x1b(B\xE2\x96\x88"},
    };
    for (const Case& c : cases) {
        Cp437ToUtf8Encoder encoder;
        std::string out;
        for (const std::string& w : c.writes) encoder.Encode(w, out);
        EXPECT_EQ(out, c.expected) << testing::PrintToString(c.writes);
    }
}

TEST(Cp437Utf8, CharactersCp437LacksArriveAsQuestionMarks) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"\xE2\x82\xAC", "?"},      // the euro sign
        {"\xF0\x9F\x98\x80", "?"},  // an emoji: four bytes, one character
        {"\xE2\x98\xBA", "?"},      // the smiley of 0x01: a glyph, never a control key
        {"\xE2\x8C\x82", "?"},      // the house of 0x7F
        {"a\xC3\xA9z", "a\x82z"},   // é between letters
        {"\xA9", "?"},              // a continuation byte without its lead
        {"\xC3y", "?y"},            // a sequence cut short by the next key
        {"\xE2\x94y", "?y"},
        {"\xC3\xC3\xA9", "?\x82"},  // a lead byte cut short by another
        {"\xC0\xAF", "??"},         // C0 and C1 never lead
        {"\xE0\x80\xAF", "?"},      // an overlong form
        {"\xED\xA0\x80", "?"},      // a surrogate
        {"\xF4\x90\x80\x80", "?"},  // past U+10FFFF
        {"\xF8\xFF", "??"},
        {"\x1b[A", "\x1b[A"},  // the caller's cursor keys stay as typed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodedEveryWay(c.typed), c.expected) << testing::PrintToString(c.typed);
    }
}

}  // namespace
}  // namespace zorvane
