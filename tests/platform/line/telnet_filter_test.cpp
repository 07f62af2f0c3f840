// The telnet protocol between a caller's TCP socket and the door: commands and subnegotiations
// taken out wherever the reads split them, IAC IAC as 0xFF, one Enter for CR NUL and CR LF,
// 0xFF doubled on the way out, and the answers given when the door negotiates.
#include "platform/line/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvane {
namespace {

using Mode = TelnetFilter::Mode;
using namespace std::string_literals;
using telnet::kBinary;
using telnet::kDo;
using telnet::kDont;
using telnet::kEcho;
using telnet::kIac;
using telnet::kSuppressGoAhead;
using telnet::kWill;
using telnet::kWont;

// These are the 24 (0x18) and 31 (0x1F) that open the subnegotiation bodies in the case table.
constexpr uint8_t kTerminalTypeOption = 24;
constexpr uint8_t kWindowSize = 31;
// Kept as a separate string because a hex escape takes in the hex digits after it: "\xFFb" would
// not be 0xFF followed by b.
const std::string kFF = "\xFF";

// The list of three chars keeps an option of 0 as a real byte, where a C string would end there.
std::string Cmd(uint8_t verb, uint8_t option) {
    return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}
// Wraps the body in IAC SB and IAC SE without escaping it, so a 0xFF in the body has to be passed
// in doubled.
std::string Sub(const std::string& body) {
    return kFF + "\xFA" + body + kFF + "\xF0";
}

// The filter keeps its state between calls, so a wire string may be fed in pieces and the results
// joined.
std::string Received(TelnetFilter& filter, const std::string& wire) {
    std::string data;
    std::string replies;
    filter.Receive(wire, data, replies);
    EXPECT_EQ(replies, "") << "a passive filter answers nothing";
    return data;
}

struct TelnetFilterCase {
    const char* name;
    std::string wire;
    std::string data;
};

// The CR cases turn on one remembered CR: the NUL or LF right after it is dropped, so CR CR LF
// leaves two CRs. A command in between does not clear that memory, but a data byte does, which is
// why the LF after CR and a doubled 0xFF stays.
const TelnetFilterCase kTelnetFilterCases[] = {
    {"WILL between picks", "1" + Cmd(kWill, kEcho) + "2", "12"},
    {"WONT, DO and DONT between picks",
     "1" + Cmd(kWont, kSuppressGoAhead) + "2" + Cmd(kDo, kEcho) + "3" + Cmd(kDont, 0x22) + "4",
     "1234"},
    {"a terminal type in a subnegotiation", "5" + Sub("\x18\0xterm"s) + "6", "56"},
    {"a window size holding a doubled 0xFF", "7" + Sub("\x1F\0\xFF\xFF\0\x19"s) + "8", "78"},
    {"SE inside a subnegotiation's data", Sub("\x18\xF0") + "9", "9"},
    {"a command that ends a subnegotiation", kFF + "\xFA\x18xy" + Cmd(kWill, kEcho) + "z", "z"},
    {"IAC IAC is a 0xFF byte", "a" + kFF + kFF + "b", "a" + kFF + "b"},
    {"NOP, go-ahead and a stray SE", kFF + "\xF1x" + kFF + "\xF9y" + kFF + "\xF0z", "xyz"},
    {"CR NUL is one Enter", "y\r\0n"s, "y\rn"},
    {"CR LF is one Enter", "y\r\nn", "y\rn"},
    {"CR CR LF is two", "\r\r\n", "\r\r"},
    {"NUL and LF alone stay", "\0\n"s, "\0\n"s},
    {"a 0xFF after CR is data", "\r" + kFF + kFF + "\n", "\r" + kFF + "\n"},
    {"CR, a command, then LF: still one Enter", "\r" + Cmd(kDo, kEcho) + "\n", "\r"},
};

TEST(TelnetFilter, TakesTheProtocolOutWhereverTheReadsSplitIt) {
    for (const TelnetFilterCase& c : kTelnetFilterCases) {
        SCOPED_TRACE(c.name);
        TelnetFilter whole(Mode::kPassive);
        EXPECT_EQ(Received(whole, c.wire), c.data);
        // Each cut gets a fresh filter, so nothing is left over from the one before. For a, 0xFF,
        // 0xFF, b the cut after 2 bytes falls inside the pair, and the first 0xFF has to wait for
        // the next read.
        for (size_t cut = 1; cut < c.wire.size(); ++cut) {
            TelnetFilter split(Mode::kPassive);
            std::string data = Received(split, c.wire.substr(0, cut));
            data += Received(split, c.wire.substr(cut));
            EXPECT_EQ(data, c.data) << "cut after " << cut << " bytes";
        }
        TelnetFilter bytewise(Mode::kPassive);
        std::string data;
        for (char ch : c.wire) data += Received(bytewise, std::string(1, ch));
        EXPECT_EQ(data, c.data) << "a byte a read";
    }
}

TEST(TelnetFilter, ABareCrIsEnterAtOnceAndTheNextKeyStandsAlone) {
    TelnetFilter filter(Mode::kPassive);
    EXPECT_EQ(Received(filter, "\r"), "\r");  // the door need not wait for a second byte
    EXPECT_EQ(Received(filter, "x"), "x");
    EXPECT_EQ(Received(filter, "\r"), "\r");
    // The CR was already passed on, so its LF is swallowed, but only once: the next LF arrives as
    // a key of its own.
    EXPECT_EQ(Received(filter, "\n"), "") << "the LF of a CR LF split across reads";
    EXPECT_EQ(Received(filter, "\n"), "\n");
}

TEST(TelnetFilter, DoublesEvery0xFfOnTheWayOut) {
    // Each 0xFF is doubled on its own, so the last two become four; 0xFE and CR LF pass as they
    // are.
    EXPECT_EQ(TelnetFilter::Escape("a" + kFF + "b" + kFF + kFF),
              "a" + kFF + kFF + "b" + kFF + kFF + kFF + kFF);
    EXPECT_EQ(TelnetFilter::Escape("\x1b[2J\xDB\xFE\r\n"), "\x1b[2J\xDB\xFE\r\n");
}

TEST(TelnetFilter, PassiveAsksForNothing) {
    TelnetFilter filter(Mode::kPassive);
    EXPECT_EQ(filter.Opening(), "");
    // A late answer to the BBS's own negotiation, and requests of every kind.
    EXPECT_EQ(Received(filter, Cmd(kWill, kWindowSize) + Cmd(kDo, kEcho) +
                                   Cmd(kDont, kSuppressGoAhead) + Cmd(kDo, kTerminalTypeOption)),
              "");
}

TEST(TelnetFilter, NegotiatingAsksForCharacterModeAndAnswersSensibly) {
    TelnetFilter filter(Mode::kNegotiating);
    EXPECT_EQ(filter.Opening(),
              Cmd(kWill, kEcho) + Cmd(kWill, kSuppressGoAhead) + Cmd(kDo, kSuppressGoAhead));
    struct Step {
        const char* note;
        std::string client;
        std::string door;
        std::string keys = "";  ///< what reaches the door of the client's bytes
    };
    // The steps share one filter and must run in this order. Echo shows the rule: once the client
    // has agreed to it, DONT gives WONT, a repeated DONT gives nothing, and DO gives WILL. In
    // these steps a reply goes out only for a change or a refusal, so the two ends cannot answer
    // each other for ever.
    const Step steps[] = {
        {"the client agrees: nothing to answer",
         Cmd(kDo, kEcho) + Cmd(kDo, kSuppressGoAhead) + Cmd(kWill, kSuppressGoAhead), ""},
        {"agreed again: still nothing", Cmd(kDo, kEcho) + Cmd(kWill, kSuppressGoAhead), ""},
        {"window size and terminal type offered: refused",
         Cmd(kWill, kWindowSize) + Cmd(kWill, kTerminalTypeOption),
         Cmd(kDont, kWindowSize) + Cmd(kDont, kTerminalTypeOption)},
        {"the client offers its own echo: refused", Cmd(kWill, kEcho), Cmd(kDont, kEcho)},
        {"the door asked to do what it cannot: refused", Cmd(kDo, kTerminalTypeOption),
         Cmd(kWont, kTerminalTypeOption)},
        {"refusals of what is off already: nothing",
         Cmd(kWont, kWindowSize) + Cmd(kDont, kTerminalTypeOption), ""},
        {"the client turns the door's echo off: agreed", Cmd(kDont, kEcho), Cmd(kWont, kEcho)},
        {"and off again: nothing, no loop", Cmd(kDont, kEcho), ""},
        {"and on again: agreed", Cmd(kDo, kEcho), Cmd(kWill, kEcho)},
        {"binary both ways: agreed", Cmd(kDo, kBinary) + Cmd(kWill, kBinary),
         Cmd(kWill, kBinary) + Cmd(kDo, kBinary)},
        {"the client stops suppressing go-ahead: agreed", Cmd(kWont, kSuppressGoAhead),
         Cmd(kDont, kSuppressGoAhead)},
        {"a request between keys", "a" + Cmd(kDo, 5) + "b", Cmd(kWont, 5), "ab"},
    };
    for (const Step& step : steps) {
        std::string data;
        std::string replies;
        filter.Receive(step.client, data, replies);
        EXPECT_EQ(replies, step.door) << step.note;
        EXPECT_EQ(data, step.keys) << step.note;
    }
}

TEST(TelnetFilter, ARefusalOfTheDoorsRequestIsNotAnswered) {
    TelnetFilter filter(Mode::kNegotiating);
    // Opening has to come first, as it makes the requests that the client refuses below. After it,
    // a DONT for echo is the answer to the door's own WILL and not a new request, so it gets no
    // reply.
    filter.Opening();
    std::string data;
    std::string replies;
    filter.Receive(Cmd(kDont, kEcho) + Cmd(kDont, kSuppressGoAhead) + Cmd(kWont, kSuppressGoAhead),
                   data, replies);
    EXPECT_EQ(replies, "");
    // A refused option counts as off, so this DO is a new request and is answered with WILL.
    filter.Receive(Cmd(kDo, kEcho), data, replies);  // and later wanted after all
    EXPECT_EQ(replies, Cmd(kWill, kEcho));
}

}  // namespace
}  // namespace zorvane
