#pragma once
// The local keyboard: plain keys as one byte, extended keys as 0 and the PC scan code.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace zorvane {

/// PC scan codes of the extended keys the door knows.
namespace scan {
inline constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40,
                         F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
inline constexpr uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F,
                         Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
inline constexpr uint8_t AltX = 0x2D, AltN = 0x31;
}  // namespace scan

/// Turns the bytes a terminal sends into PC key codes. It never touches a descriptor: it is fed
/// bytes with the time they arrived and asked for keys with the time now, so a lone ESC becomes
/// the ESC key once a short pause has passed with nothing after it.
///
/// Keys: the cursor and function keys of xterm, VT220, the Linux console, screen, tmux and rxvt
/// (modifiers dropped), Alt with a letter (ESC and the letter), Enter as 13 (CR, LF, CR LF or
/// CR NUL), Backspace as 8 (8 or 127). Escape sequences it does not know are swallowed; other
/// bytes, 0x80 and up included, come out as they are.
class KeyDecoder {
  public:
    static constexpr int64_t kEscapePauseMs = 50;

    /// Adds bytes that arrived at `nowMs`.
    void Feed(std::string_view bytes, int64_t nowMs);
    /// The next key byte (a plain key, or 0 followed by its scan code on the next call), or -1
    /// when no whole key is there yet at `nowMs`.
    int Next(int64_t nowMs);
    /// True while a partial sequence waits for more bytes or for the pause to run out.
    bool Pending() const { return !buffer_.empty(); }
    /// True for the scan codes the decoder can give after a 0.
    static bool IsKnownScanCode(uint8_t code);

  private:
    enum class Match { kPartial, kComplete, kNone };
    void Decode(int64_t nowMs);
    /// How the ESC at the front of the buffer starts a sequence; `length` is set when complete.
    Match MatchSequence(size_t& length) const;
    void EmitSequence(size_t length);
    void EmitLoneEscape();
    void EmitPlain(uint8_t byte);
    void EmitExtended(uint8_t scanCode);

    std::deque<uint8_t> buffer_;  ///< bytes not yet decoded: only ever a partial sequence
    std::deque<uint8_t> keys_;    ///< decoded key bytes waiting for Next
    int64_t lastFeedMs_ = 0;
    bool afterCr_ = false;  ///< the last byte was CR, so an LF or NUL straight after is dropped
};

class LocalKeyboard {
  public:
    virtual ~LocalKeyboard() = default;
    /// The next key byte, as KeyDecoder::Next gives it, or -1 when none is waiting. Never waits.
    virtual int ReadKey() = 0;
    /// Descriptor to wait on for keys, or -1.
    virtual int InputDescriptor() const = 0;
    /// True while part of a key has arrived and the rest (or the pause that makes a lone ESC)
    /// is awaited; a waiting door then wakes up within KeyDecoder::kEscapePauseMs.
    virtual bool Pending() const { return false; }
};

/// A keyboard with no keys (a headless console).
class NoKeyboard final : public LocalKeyboard {
  public:
    int ReadKey() override { return -1; }
    int InputDescriptor() const override { return -1; }
};

/// A keyboard for tests: the test types key bytes, the door reads them.
class ScriptedKeyboard final : public LocalKeyboard {
  public:
    void Type(std::string_view keyBytes) {
        keys_.insert(keys_.end(), keyBytes.begin(), keyBytes.end());
    }
    /// Types an extended key: 0 and `scanCode`.
    void TypeExtended(uint8_t scanCode) {
        keys_.push_back(0);
        keys_.push_back(scanCode);
    }
    int ReadKey() override {
        if (keys_.empty()) return -1;
        int key = keys_.front();
        keys_.pop_front();
        return key;
    }
    int InputDescriptor() const override { return -1; }

  private:
    std::deque<uint8_t> keys_;
};

}  // namespace zorvane
