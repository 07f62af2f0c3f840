/*
 * Feeds raw terminal bytes to the key decoder and checks the keys that come out: one byte for a
 * plain key, or a 0 followed by a scan code for an extended one. Time is an argument of the
 * decoder, so the tests set it freely and never sleep to let the ESC pause run out. A table of
 * sequences runs twice, fed whole and byte by byte, and further tests cover timing, Enter pairs
 * and random input. The last group types on a real pseudo-terminal and reads through SysopTerminal
 * and TerminalKeyboard, with a fake clock for the pause and a real one for waiting on the
 * descriptor.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "platform/console/keyboard.h"
#include "platform/console/sysop_terminal.h"
#include "platform/os/clock.h"

namespace zorvane {
namespace {

using namespace std::string_literals;

constexpr int64_t kPause = KeyDecoder::kEscapePauseMs;

/// Every key byte the decoder has ready at `nowMs`.
std::string Drain(KeyDecoder& decoder, int64_t nowMs) {
    std::string out;
    // Only -1 means that nothing is ready; 0 is a real key byte, the prefix of an extended key, so
    // the loop must not stop on it.
    for (int key; (key = decoder.Next(nowMs)) != -1;) {
        EXPECT_GE(key, 0);
        EXPECT_LE(key, 255);
        out.push_back(static_cast<char>(key));
    }
    return out;
}

std::string Ext(uint8_t scanCode) {
    // The braces build a two-character string from a list. A C string literal starting with the 0
    // would come out empty.
    return std::string{'\0', static_cast<char>(scanCode)};
}

struct DecodeCase {
    // Also becomes part of the test's name, with other characters turned into underscores, so
    // names must still differ after that change.
    const char* name;
    std::string input;
    std::string atOnce;      ///< keys ready as soon as the bytes are in
    std::string afterPause;  ///< keys that come once the ESC pause has run out
};

// A hex escape swallows all hex digits after it, so "\x1b" and "1" are separate literals; joined,
// they would be one escape. Inputs with a NUL inside need the s suffix to keep their full length.
// Ext(0x18) is Alt-O, which has to wait because ESC O also starts the SS3 keys.
const DecodeCase kDecodeCases[] = {
    // xterm, screen and tmux: CSI and SS3 cursor keys, F1-F10, modifiers dropped.
    {"xterm up", "\x1b[A", Ext(scan::Up), ""},
    {"xterm down", "\x1b[B", Ext(scan::Down), ""},
    {"xterm right", "\x1b[C", Ext(scan::Right), ""},
    {"xterm left", "\x1b[D", Ext(scan::Left), ""},
    {"xterm home", "\x1b[H", Ext(scan::Home), ""},
    {"xterm end", "\x1b[F", Ext(scan::End), ""},
    {"ss3 up", "\x1bOA", Ext(scan::Up), ""},
    {"ss3 down", "\x1bOB", Ext(scan::Down), ""},
    {"ss3 right", "\x1bOC", Ext(scan::Right), ""},
    {"ss3 left", "\x1bOD", Ext(scan::Left), ""},
    {"ss3 home", "\x1bOH", Ext(scan::Home), ""},
    {"ss3 end", "\x1bOF", Ext(scan::End), ""},
    {"xterm F1", "\x1bOP", Ext(scan::F1), ""},
    {"xterm F2", "\x1bOQ", Ext(scan::F2), ""},
    {"xterm F3", "\x1bOR", Ext(scan::F3), ""},
    {"xterm F4", "\x1bOS", Ext(scan::F4), ""},
    {"xterm F5", "\x1b[15~", Ext(scan::F5), ""},
    {"xterm F6", "\x1b[17~", Ext(scan::F6), ""},
    {"xterm F7", "\x1b[18~", Ext(scan::F7), ""},
    {"xterm F8", "\x1b[19~", Ext(scan::F8), ""},
    {"xterm F9", "\x1b[20~", Ext(scan::F9), ""},
    {"xterm F10", "\x1b[21~", Ext(scan::F10), ""},
    {"ctrl up", "\x1b[1;5A", Ext(scan::Up), ""},
    {"shift home", "\x1b[1;2H", Ext(scan::Home), ""},
    {"shift F1", "\x1b[1;2P", Ext(scan::F1), ""},
    {"old xterm ctrl F2", "\x1bO5Q", Ext(scan::F2), ""},
    {"ctrl F5", "\x1b[15;5~", Ext(scan::F5), ""},
    {"alt del", "\x1b[3;3~", Ext(scan::Del), ""},
    // VT220 (and the Linux console's editing keys).
    {"vt220 home", "\x1b[1~", Ext(scan::Home), ""},
    {"vt220 ins", "\x1b[2~", Ext(scan::Ins), ""},
    {"vt220 del", "\x1b[3~", Ext(scan::Del), ""},
    {"vt220 end", "\x1b[4~", Ext(scan::End), ""},
    {"vt220 pgup", "\x1b[5~", Ext(scan::PgUp), ""},
    {"vt220 pgdn", "\x1b[6~", Ext(scan::PgDn), ""},
    {"vt220 F1", "\x1b[11~", Ext(scan::F1), ""},
    {"vt220 F2", "\x1b[12~", Ext(scan::F2), ""},
    {"vt220 F3", "\x1b[13~", Ext(scan::F3), ""},
    {"vt220 F4", "\x1b[14~", Ext(scan::F4), ""},
    // The Linux console's F1-F5.
    {"linux F1", "\x1b[[A", Ext(scan::F1), ""},
    {"linux F2", "\x1b[[B", Ext(scan::F2), ""},
    {"linux F3", "\x1b[[C", Ext(scan::F3), ""},
    {"linux F4", "\x1b[[D", Ext(scan::F4), ""},
    {"linux F5", "\x1b[[E", Ext(scan::F5), ""},
    // rxvt.
    {"rxvt home", "\x1b[7~", Ext(scan::Home), ""},
    {"rxvt end", "\x1b[8~", Ext(scan::End), ""},
    {"rxvt ctrl home", "\x1b[7^", Ext(scan::Home), ""},
    {"rxvt shift ins", "\x1b[2$", Ext(scan::Ins), ""},
    {"rxvt shift up", "\x1b[a", Ext(scan::Up), ""},
    {"rxvt ctrl left", "\x1bOd", Ext(scan::Left), ""},
    // Alt, and ESC on its own.
    {"alt x", "\x1bx", Ext(scan::AltX), ""},
    {"alt shift n", "\x1bN", Ext(scan::AltN), ""},
    {"alt o after pause", "\x1bO", "", Ext(0x18)},
    {"alt o then enter", "\x1bO\r", Ext(0x18) + "\r", ""},
    {"lone esc", "\x1b", "", "\x1b"},
    {"esc esc", "\x1b\x1b", "\x1b", "\x1b"},
    {"esc digit",
     "\x1b"
     "1",
     "\x1b"
     "1",
     ""},
    {"esc before key", "\x1b\x1b[B", "\x1b" + Ext(scan::Down), ""},
    {"esc bracket alone", "\x1b[", "", "\x1b["},
    {"stopped short", "\x1b[15", "", "\x1b[15"},
    {"broken by a control", "\x1b[1\x01z", "\x1b[1\x01z", ""},
    {"over-long", "\x1b[" + std::string(20, '1') + "~", "\x1b[" + std::string(20, '1') + "~", ""},
    // Enter, Backspace, NUL.
    {"cr", "\r", "\r", ""},
    {"lf", "\n", "\r", ""},
    {"cr lf", "\r\n", "\r", ""},
    {"cr nul", "\r\0"s, "\r", ""},
    {"cr cr", "\r\r", "\r\r", ""},
    {"lf lf", "\n\n", "\r\r", ""},
    {"cr lf lf", "\r\n\n", "\r\r", ""},
    {"cr key lf", "\rx\n", "\rx\r", ""},
    {"stray nul", "a\0b"s, "ab", ""},
    {"del", "\x7f", "\b", ""},
    {"backspace", "\b", "\b", ""},
    // Unknown sequences vanish; text around keys and high bytes come through.
    {"unknown csi", "\x1b[Z", "", ""},
    {"unknown tilde", "\x1b[99~x", "x", ""},
    {"unknown ss3", "\x1bOx", "", ""},
    {"text around a key", "ab\x1b[Bcd", "ab" + Ext(scan::Down) + "cd", ""},
    {"high bytes", "\x80\x9b\xff", "\x80\x9b\xff", ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. Failures then show the case name instead of a dump of the object.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyDecoderTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTable, DecodesInOnePiece) {
    const DecodeCase& c = GetParam();
    KeyDecoder decoder;
    decoder.Feed(c.input, 1000);
    // No time has passed since the feed, so only keys that need no further bytes may appear.
    EXPECT_EQ(Drain(decoder, 1000), c.atOnce);
    EXPECT_EQ(decoder.Pending(), !c.afterPause.empty());
    // Exactly kPause after the feed is already enough. For ESC O, nothing comes at 1000, and 0
    // with 0x18 comes at 1000 + kPause.
    EXPECT_EQ(Drain(decoder, 1000 + kPause), c.afterPause);
    EXPECT_FALSE(decoder.Pending());
}

TEST_P(KeyDecoderTable, DecodesByteByByte) {
    const DecodeCase& c = GetParam();
    KeyDecoder decoder;
    std::string out;
    int64_t now = 1000;
    for (char byte : c.input) {
        // Bytes come 1 ms apart and the decoder is drained after each, so asking for keys in the
        // middle of a sequence must not break it up.
        decoder.Feed(std::string_view(&byte, 1), ++now);
        out += Drain(decoder, now);
    }
    out += Drain(decoder, now + kPause);
    EXPECT_EQ(out, c.atOnce + c.afterPause);
}

INSTANTIATE_TEST_SUITE_P(KeyDecoderSequences, KeyDecoderTable, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name)) {
                                 // GoogleTest allows only letters, digits and underscores here, so
                                 // "cr lf" becomes "cr_lf". The cast matters because isalnum is
                                 // undefined for negative values.
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

TEST(KeyDecoder, AltWithEveryLetterInEitherCase) {
    const std::pair<char, uint8_t> kAlt[] = {
        {'q', 0x10}, {'w', 0x11}, {'e', 0x12}, {'r', 0x13}, {'t', 0x14}, {'y', 0x15}, {'u', 0x16},
        {'i', 0x17}, {'o', 0x18}, {'p', 0x19}, {'a', 0x1E}, {'s', 0x1F}, {'d', 0x20}, {'f', 0x21},
        {'g', 0x22}, {'h', 0x23}, {'j', 0x24}, {'k', 0x25}, {'l', 0x26}, {'z', 0x2C}, {'x', 0x2D},
        {'c', 0x2E}, {'v', 0x2F}, {'b', 0x30}, {'n', 0x31}, {'m', 0x32},
    };
    for (auto [letter, code] : kAlt) {
        // Both cases must give the same scan code: 'q' is 113, and 113 - 97 + 65 is 81, 'Q'.
        for (char typed : {letter, static_cast<char>(letter - 'a' + 'A')}) {
            KeyDecoder decoder;
            // 'O' waits for the pause, as it may start a sequence; every other letter is at once.
            decoder.Feed("\x1b"s + typed, 0);
            EXPECT_EQ(Drain(decoder, kPause), Ext(code)) << "Alt-" << typed;
            EXPECT_TRUE(KeyDecoder::IsKnownScanCode(code));
        }
    }
}

TEST(KeyDecoder, KnowsOnlyItsScanCodes) {
    for (uint8_t code :
         {scan::F1, scan::F5, scan::F10, scan::Home, scan::Up, scan::PgUp, scan::Left, scan::Right,
          scan::End, scan::Down, scan::PgDn, scan::Ins, scan::Del}) {
        EXPECT_TRUE(KeyDecoder::IsKnownScanCode(code)) << int(code);
    }
    // 0x1A lies in the gap between Alt-P at 0x19 and Alt-A at 0x1E, so a plain range check over
    // the letter codes would fail here.
    for (uint8_t code : {0x00, 0x01, 0x1A, 0x45, 0x4C, 0x4E, 0x54, 0x57, 0xFF}) {
        EXPECT_FALSE(KeyDecoder::IsKnownScanCode(code)) << int(code);
    }
}

TEST(KeyDecoder, NothingFedGivesNoKey) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.Next(0), -1);
    EXPECT_EQ(decoder.Next(100000), -1);
    EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, PauseCountsFromTheLastByte) {
    KeyDecoder decoder;
    decoder.Feed("\x1b", 0);
    // The '[' restarts the pause, so at kPause + 20 only 30 ms have gone by, and 35 ms when the
    // 'A' arrives. These numbers need a pause longer than 35 ms.
    decoder.Feed("[", kPause - 10);
    EXPECT_EQ(decoder.Next(kPause + 20), -1);  // past the pause from the ESC, not from the '['
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("A", kPause + 25);
    EXPECT_EQ(Drain(decoder, kPause + 25), Ext(scan::Up));
}

TEST(KeyDecoder, LateBytesAfterLoneEscapeAreTyped) {
    // Fed after the pause ran out, though Next was not asked in between.
    KeyDecoder decoder;
    decoder.Feed("\x1b", 0);
    // Feed has to judge the waiting ESC by the new arrival time before it adds these bytes;
    // otherwise the three would join into an Up key.
    decoder.Feed("[A", kPause + 1);
    EXPECT_EQ(Drain(decoder, kPause + 1), "\x1b[A");

    KeyDecoder alt;
    alt.Feed("\x1b", 0);
    // Arriving exactly at the pause is already too late to make Alt-X.
    alt.Feed("x", kPause);
    EXPECT_EQ(Drain(alt, kPause), "\x1bx");
}

TEST(KeyDecoder, SecondByteOfEnterComingLateIsStillOneEnter) {
    for (std::string second : {"\n"s, "\0"s}) {
        KeyDecoder decoder;
        decoder.Feed("\r", 0);
        EXPECT_EQ(Drain(decoder, 0), "\r");
        // The partner of a CR is dropped even 5 seconds later and after the Enter was read, so the
        // decoder must remember the CR without a time limit.
        decoder.Feed(second, 5000);
        EXPECT_EQ(Drain(decoder, 5000), "");
        // One partner uses up that memory, so CR NUL LF gives two Enters.
        decoder.Feed("\n", 6000);  // an LF of its own is Enter again
        EXPECT_EQ(Drain(decoder, 6000), "\r");
    }
}

TEST(KeyDecoder, RandomInputKeepsTheKeyInvariants) {
    // Bytes that make up sequences, often, so partial and broken ones turn up in every form.
    const std::string alphabet = "\x1b\x1b\x1b[[O;1235~^$@ABCDHPaxzOq\r\n\0\x7f\b\x80\xff"s;
    std::mt19937 rng(20261222);
    // One decoder serves all the rounds, so sequences get split across feeds.
    KeyDecoder decoder;
    int64_t now = 0;
    std::string keys;
    for (int round = 0; round < 5000; ++round) {
        std::string chunk;
        // Counts from at most 3 down to 0, so a chunk has one to four bytes.
        for (int n = static_cast<int>(rng() % 4); n >= 0; --n)
            chunk += alphabet[rng() % alphabet.size()];
        // Steps run from 0 to 2 * kPause - 1 ms, so about half of them let the pause run out and
        // the others continue a sequence.
        now += static_cast<int64_t>(rng() % (kPause * 2));
        decoder.Feed(chunk, now);
        keys += Drain(decoder, now);
    }
    keys += Drain(decoder, now + kPause);
    EXPECT_FALSE(decoder.Pending());
    for (size_t i = 0; i < keys.size(); ++i) {
        // NULs in the input are dropped, so a 0 among the keys can only be the prefix of an
        // extended key.
        if (keys[i] != '\0') continue;
        ASSERT_LT(i + 1, keys.size());
        // The increment steps over the scan code, so it is not examined as a key of its own. The
        // check above keeps the index in range.
        EXPECT_TRUE(KeyDecoder::IsKnownScanCode(static_cast<uint8_t>(keys[++i]))) << i;
    }
}

/// A pseudo-terminal: the test types on the master side, the SysOp terminal reads the other.
class TerminalKeyboardTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
    void TearDown() override {
        // A test that hangs up the terminal sets master_ to -1, which prevents a second close
        // here.
        if (master_ >= 0) close(master_);
        close(slave_);
    }
    void Type(std::string_view bytes) {
        // An ASSERT that fails here leaves only this function; the calling test goes on.
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    /// Reads keys until `count` have come (or a generous deadline passes), waiting on the
    /// keyboard's descriptor in between.
    std::string ReadKeys(LocalKeyboard& keyboard, size_t count) {
        // Real time is needed for the deadline, since the keyboard's fake clock stands still and
        // would never reach it.
        SystemClock waiter;
        std::string keys;
        const int64_t deadline = waiter.MonotonicMs() + 5000;
        while (keys.size() < count && waiter.MonotonicMs() < deadline) {
            const int key = keyboard.ReadKey();
            if (key >= 0) {
                keys.push_back(static_cast<char>(key));
                continue;
            }
            // Asked again on each round because the keyboard reports -1 once its terminal is gone.
            const int fds[] = {keyboard.InputDescriptor()};
            // The 100 ms limit lets the loop look at the deadline again. If that passes, the keys
            // so far are returned and the caller's comparison fails.
            waiter.WaitReadable(fds, 100);
        }
        return keys;
    }
    int master_ = -1;
    int slave_ = -1;
};

TEST_F(TerminalKeyboardTest, ReadsKeysTypedOnTheTerminal) {
    SysopTerminal terminal(slave_, false);
    FakeClock clock;
    TerminalKeyboard keyboard(terminal, clock);
    EXPECT_EQ(keyboard.InputDescriptor(), slave_);
    EXPECT_EQ(keyboard.ReadKey(), -1);
    Type("\x1b[Ax\r\x7f\x1b[[B");
    // Seven bytes: two for Up, one each for x, Enter and Backspace, and two for F2. The fake clock
    // never moves, so none may depend on the pause.
    EXPECT_EQ(ReadKeys(keyboard, 7), Ext(scan::Up) + "x\r\b" + Ext(scan::F2));
    EXPECT_EQ(keyboard.ReadKey(), -1);
}

TEST_F(TerminalKeyboardTest, LoneEscapeWaitsForThePauseOnTheClock) {
    SysopTerminal terminal(slave_, false);
    FakeClock clock;
    TerminalKeyboard keyboard(terminal, clock);
    Type("\x1b");
    // The ESC is read, but the door's clock has not moved: it may still start a sequence.
    SystemClock waiter;
    const int fds[] = {keyboard.InputDescriptor()};
    // Without this wait, the -1 below could simply mean that the byte had not arrived yet.
    waiter.WaitReadable(fds, 5000);
    EXPECT_EQ(keyboard.ReadKey(), -1);
    // Must come after the ReadKey above, which takes in the ESC at the old time; the pause is
    // measured from there.
    clock.Advance(KeyDecoder::kEscapePauseMs);
    EXPECT_EQ(keyboard.ReadKey(), 27);
}

TEST_F(TerminalKeyboardTest, TerminalThatGoesAwayStopsWakingTheDoor) {
    SysopTerminal terminal(slave_, false);
    FakeClock clock;
    TerminalKeyboard keyboard(terminal, clock);
    Type("k");
    // Shows that the terminal works and leaves no input behind, so the -1 after the hang-up is not
    // hiding a key.
    EXPECT_EQ(ReadKeys(keyboard, 1), "k");
    close(master_);
    master_ = -1;
    // This read is what meets the hang-up, so it has to come before the checks on Broken and the
    // descriptor.
    EXPECT_EQ(keyboard.ReadKey(), -1);
    EXPECT_TRUE(terminal.Broken());
    EXPECT_EQ(keyboard.InputDescriptor(), -1) << "a hung-up descriptor would make waits spin";
}

}  // namespace
}  // namespace zorvane
