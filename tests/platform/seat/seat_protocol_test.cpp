// The seat's messages cut out of a byte stream however it arrives.
#include "platform/seat/seat_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvane {
namespace {

// Feeds an encoded stream to a MessageReader in pieces and checks the messages that come out. One
// Feed may complete no message or several, so ReadAll calls Next until it has none to give, and
// the test gathers the results over all pieces. A length that is too large is not waited for: the
// reader yields nothing and reports itself broken.
std::vector<seat::Message> ReadAll(seat::MessageReader& reader) {
    std::vector<seat::Message> messages;
    while (auto message = reader.Next()) messages.push_back(*message);
    return messages;
}

TEST(SeatProtocol, MessagesComeWholeHoweverTheBytesAreCut) {
    const std::string big(70000, 'x');  // wider than a 16-bit length
    const std::string stream = seat::Encode(seat::kKeys, "\x1b[A") + seat::Encode(seat::kList, "") +
                               seat::Encode(seat::kScreen, big);
    for (size_t piece : {size_t{1}, size_t{4}, size_t{5}, size_t{7}, stream.size()}) {
        seat::MessageReader reader;
        std::vector<seat::Message> messages;
        // substr stops at the end of the stream, so the last piece may be shorter than the others.
        for (size_t at = 0; at < stream.size(); at += piece) {
            reader.Feed(stream.substr(at, piece));
            for (auto& message : ReadAll(reader)) messages.push_back(message);
        }
        ASSERT_EQ(messages.size(), 3u) << "pieces of " << piece;
        EXPECT_EQ(messages[0].type, seat::kKeys);
        EXPECT_EQ(messages[0].payload, "\x1b[A");
        EXPECT_EQ(messages[1].type, seat::kList);
        EXPECT_EQ(messages[1].payload, "");
        EXPECT_EQ(messages[2].payload, big);
        EXPECT_FALSE(reader.Broken());
    }
}

TEST(SeatProtocol, LengthBeyondTheLimitBreaksTheStream) {
    seat::MessageReader reader;
    // No payload follows these five bytes, so the length alone must break the stream.
    reader.Feed(std::string("k\x7f\xff\xff\xff", 5));
    EXPECT_FALSE(reader.Next());
    EXPECT_TRUE(reader.Broken());
}

}  // namespace
}  // namespace zorvane
