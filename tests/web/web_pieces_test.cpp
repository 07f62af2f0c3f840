// zorvane-web's small pieces on their own: what it shows of a door's text, the screens it sends
// a page, the keys it lets a page type, its secret and the addresses it listens on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/seat/seat_protocol.h"
#include "web/keys.h"
#include "web/page_messages.h"
#include "web/secret.h"
#include "web/web_options.h"

namespace zorvane::web {
namespace {

TEST(WebShownText, ControlCharactersFromADoorNeverReachThePageAsThemselves) {
    struct Case {
        std::string from;
        std::string shown;
    };
    // EF BF BD is U+FFFD, the replacement character, one for each control byte and for 0x7F. The
    // expected strings are split because the A of "Ann" or the e of "end" would otherwise be read
    // as another hex digit of the escape before it.
    const std::vector<Case> cases = {
        {"Ann Lindqvist", "Ann Lindqvist"},
        {"\x1b[2J\aAnn\x7f",
         "\xEF\xBF\xBD[2J\xEF\xBF\xBD"
         "Ann\xEF\xBF\xBD"},
        {"Malm\x94", "Malm\xC3\xB6"},  // CP437's o with diaeresis
        {"line\r\nend\t",
         "line\xEF\xBF\xBD\xEF\xBF\xBD"
         "end\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownText(c.from), c.shown) << c.from;
    // The second argument caps the length: 500 characters come back as 40.
    EXPECT_EQ(ShownText(std::string(500, 'x'), 40).size(), 40u);
}

TEST(WebShownText, JsonStringsEscapeQuotesAndControls) {
    EXPECT_EQ(JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\u000a\\u0001\"");
    NodeState node;
    node.id = 3;
    // The status fields are separated by tabs, and the caller is the second. Its quote must be
    // escaped and its ESC replaced, or the JSON string would end early or carry a raw control.
    node.status = "2\t</script>\"\x1b\t45\tchat";
    const std::string message = NodeMessage(node);
    EXPECT_NE(message.find("\"caller\":\"</script>\\\"\xEF\xBF\xBD\""), std::string::npos)
        << message;
    EXPECT_EQ(message.find('\x1b'), std::string::npos);
}

TEST(WebShownText, ADoorsStatusInUtf8ShowsItsCharactersOnce) {
    NodeState node;
    // The accented e must stay its two bytes and not be converted again as two CP437 characters.
    // U+263A comes out as a question mark.
    node.status = "2\tJos\xC3\xA9 \xE2\x98\xBA\t45\tchat";  // the door's CP437 as UTF-8
    const std::string message = NodeMessage(node);
    EXPECT_NE(message.find("\"caller\":\"Jos\xC3\xA9 ?\""), std::string::npos) << message;
}

// Builds a whole console: three leading bytes, then 2000 cells of character and attribute, 4003
// bytes in all. Cell n therefore starts at 3 + 2 * n.
std::string Console(char fill, uint8_t attr) {
    std::string cells = {1, 1, 1};
    for (int i = 0; i < 25 * 80; ++i) {
        cells += fill;
        cells += static_cast<char>(attr);
    }
    return cells;
}

TEST(WebScreenMessage, TheFirstIsWholeThenOnlyWhatChanged) {
    std::string sent;
    std::string cells = Console(' ', 0x07);
    const std::string whole = ScreenMessage(7, sent, cells);
    // Six bytes of header (the S, the node in two bytes, the three leading console bytes), four
    // for the run's start and length, then two for each cell.
    ASSERT_EQ(whole.size(), 6 + 4 + 25 * 80 * 2u);
    // The length is given because the literal holds a zero byte, which would otherwise end the
    // string.
    EXPECT_EQ(whole.substr(0, 3), std::string("S\x00\x07", 3));
    EXPECT_EQ(ScreenMessage(7, sent, cells), "") << "nothing changed";

    // Two cells near each other go as one run; one far away as another.
    cells[3 + 2 * 100] = 'A';
    // The attribute byte of cell 102, while the line above changes the character of cell 100.
    cells[3 + 2 * 102 + 1] = '\x1f';
    cells[3 + 2 * 1999] = 'Z';
    const std::string change = ScreenMessage(7, sent, cells);
    // Starts and lengths are two bytes, high byte first. The first run starts at 0x0064 = 100 and
    // has 3 cells, the unchanged cell 101 among them; the second starts at 0x07CF = 1999 and has
    // 1.
    const std::string expected =
        std::string("S\x00\x07\x01\x01\x01", 6) + std::string("\x00\x64\x00\x03", 4) +
        std::string("A\x07 \x07 \x1f", 6) + std::string("\x07\xcf\x00\x01", 4) + "Z\x07";
    EXPECT_EQ(change, expected);
    // ScreenMessage brings its second argument up to date, so the next call compares with what the
    // page now has.
    EXPECT_EQ(sent, cells);

    cells[1] = 5;  // the cursor alone moved
    // A changed cursor sends the six header bytes with no run after them.
    EXPECT_EQ(ScreenMessage(7, sent, cells), std::string("S\x00\x07\x01\x05\x01", 6));
    EXPECT_EQ(ScreenMessage(7, sent, "short"), "") << "not a whole console";
}

TEST(WebKeys, APageTypesTheSysopsKeysButNotTheShell) {
    EXPECT_EQ(KeyBytes("Up"), "\x1b[A");
    EXPECT_EQ(KeyBytes("F10"), "\x1b[21~");
    EXPECT_EQ(KeyBytes("AltX"), "\x1bx");
    // Names must match exactly: a line feed after "Up" is enough to refuse it.
    for (const char* refused : {"F5", "F1", "PageUp", "", "Up\n"})
        EXPECT_FALSE(KeyBytes(refused)) << refused;
    // Dropping the ESC leaves "[15~" as plain characters, so typed text cannot form a function
    // key. The o with diaeresis becomes CP437's 0x94, and the euro sign, which CP437 lacks, goes.
    EXPECT_EQ(TypedText("hi \xC3\xB6\x1b[15~\x07\x7f\xE2\x82\xAC"), "hi \x94[15~")
        << "controls and what CP437 lacks go";
    EXPECT_EQ(TypedText("\xC3"), "") << "half a character";
}

TEST(WebSecret, MadeFreshAndComparedWhole) {
    const std::string secret = MakeSecret();
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(MakeSecret(), secret);
    EXPECT_TRUE(SecretMatches(secret, secret));
    // A correct beginning is not enough, nor is the whole secret with a digit added.
    EXPECT_FALSE(SecretMatches(secret.substr(0, 63), secret));
    EXPECT_FALSE(SecretMatches(secret + "0", secret));
    EXPECT_FALSE(SecretMatches("", secret));
    std::string other = secret;
    // Changes the last digit alone, to one it certainly was not, so a comparison that stops short
    // of the end would fail here.
    other[63] = other[63] == '0' ? '1' : '0';
    EXPECT_FALSE(SecretMatches(other, secret));
}

TEST(WebOptions, LoopbackAloneUnlessTlsOrInsecureIsSaid) {
    EXPECT_TRUE(IsLoopback("127.0.0.1"));
    EXPECT_TRUE(IsLoopback("127.8.9.10"));
    EXPECT_TRUE(IsLoopback("::1"));
    EXPECT_TRUE(IsLoopback("::ffff:127.0.0.1"));
    for (const char* other :
         {"0.0.0.0", "::", "10.0.0.1", "128.0.0.1", "::ffff:10.0.0.1", "localhost"}) {
        EXPECT_FALSE(IsLoopback(other)) << other;
    }
    // Puts the program's name in front, as argv[0], so each case lists just its options.
    const auto read = [](std::vector<const char*> words) {
        words.insert(words.begin(), "zorvane-web");
        return ReadWebOptions(static_cast<int>(words.size()), const_cast<char**>(words.data()));
    };
    EXPECT_EQ(read({}).port, 8023);
    EXPECT_EQ(read({}).address, "127.0.0.1");
    EXPECT_EQ(read({"--listen", "localhost:9000"}).address, "127.0.0.1");
    EXPECT_EQ(read({"--listen", "[::1]:9000"}).address, "::1");
    EXPECT_EQ(read({"--listen", "0.0.0.0:9000", "--insecure"}).address, "0.0.0.0");
    EXPECT_EQ(read({"--listen", "0.0.0.0:9000", "--tls-cert", "c", "--tls-key", "k"}).tlsKey, "k");
    // In turn: an open address without TLS or --insecure, a host name, a port that is no number, a
    // certificate without its key, and an option without its value.
    EXPECT_THROW(read({"--listen", "0.0.0.0:9000"}), StartFailure);
    EXPECT_THROW(read({"--listen", "example.org:9000"}), StartFailure);
    EXPECT_THROW(read({"--listen", "127.0.0.1:x"}), StartFailure);
    EXPECT_THROW(read({"--tls-cert", "c"}), StartFailure);
    EXPECT_THROW(read({"--listen"}), StartFailure);
}

}  // namespace
}  // namespace zorvane::web
