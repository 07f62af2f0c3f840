#pragma once
// The caller's line in UTF-8: the door's CP437 turned into the UTF-8 of the same glyphs on the
// way out, and what a UTF-8 terminal types turned back into CP437 on the way in. Both sides
// keep their state between calls, so a sequence split across reads or writes comes out whole.
//
// The control range stays controls both ways: 0x00-0x1F and 0x7F go out as the bytes they are
// (CR, LF, ESC, BEL, BS, TAB and FF are how the door drives the caller's terminal, and an ANSI
// terminal shows the others as nothing, as the console model that mirrors it does), and only
// 0x80-0xFF become glyphs. Coming in, ASCII is itself; a typed character is the CP437 byte
// 0x80-0xFF of the same glyph; anything else, the glyphs of the control range included (they
// would reach the door as control keys), is "?".
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvane {

/// The CP437 byte a character typed on a UTF-8 terminal stands for: ASCII as itself, a glyph of
/// 0x80-0xFF as its byte, "?" for everything else.
uint8_t Cp437ForTyped(char32_t code);

/// The door's CP437 output as UTF-8. The bytes of an escape sequence (ESC and what follows up to
/// its final byte, or a control string up to BEL or ESC \) go out untouched.
class Cp437ToUtf8Encoder {
  public:
    /// Appends the UTF-8 form of `cp437` to `out`.
    void Encode(std::string_view cp437, std::string& out);

  private:
    enum class State { kText, kEscape, kControlSequence, kControlString, kStringEscape };
    void EscapeByte(uint8_t ch);
    State state_ = State::kText;
};

/// A UTF-8 terminal's typing as CP437, one byte per character; malformed UTF-8 (a stray
/// continuation byte, a sequence cut short, an overlong form, a surrogate, a code point past
/// U+10FFFF) gives one "?" for each bad piece.
class Utf8ToCp437Decoder {
  public:
    /// Appends the CP437 form of `utf8` to `out`; an unfinished sequence waits for the next call.
    void Decode(std::string_view utf8, std::string& out);

  private:
    void Finish(std::string& out);
    char32_t code_ = 0;
    int missing_ = 0;  ///< continuation bytes still to come
    int length_ = 0;   ///< bytes of the sequence being read
};

}  // namespace zorvane
