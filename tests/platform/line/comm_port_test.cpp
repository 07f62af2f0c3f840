/*
 * Runs a CommPort over an in-memory line: the tests play the caller through the shared line state
 * and the door through the port's methods. Received bytes move from the line into the port's
 * buffer when the door asks for them, and sent text is collected in the state. A loss met while
 * opening, reading or sending is remembered by the port, and TakeCarrierLoss hands it out once,
 * provided the event is enabled. The door therefore has to make such a call before a dropped
 * carrier becomes an event.
 */
#include "platform/line/comm_port.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/line/memory_line.h"
#include "platform/os/signals.h"

namespace zorvane {
namespace {

class CommPortTest : public ::testing::Test {
  protected:
    // Opens the port the way the door does: COM2, 38400, RTS/CTS.
    void Open(int16_t fossil = 0) {
        // PortOpen may overwrite this by-reference argument with its answer, so a second Open in
        // one test must start from 4 again.
        irq = 4;
        port.PortOpen(2, irq, 0, 1, 38400, 2, fossil);
    }
    std::string ReadAll() {
        // ReadChar gives 0 both for a NUL byte and for an empty port, so only CharsWaiting can end
        // the loop.
        std::string got;
        while (port.CharsWaiting() != 0) got += static_cast<char>(port.ReadChar());
        return got;
    }

    // Declared before the port, whose initializer uses it. The tests keep this pointer, so what
    // was sent or left unread can be checked after the port closes.
    std::shared_ptr<MemoryLineState> line = std::make_shared<MemoryLineState>();
    CommPort port{MemoryLineOpener(line)};
    int16_t irq = 4;
};

// Being closed is not a loss: with carrier down and a byte waiting, CarrierLost is still 0, no
// event is raised and the byte stays on the line.
TEST_F(CommPortTest, ClosedPortDoesNothing) {
    EXPECT_FALSE(port.IsOpen());
    line->Feed("x");
    line->SetCarrier(false);
    EXPECT_EQ(port.CharsWaiting(), 0);
    EXPECT_EQ(port.ReadChar(), 0);
    EXPECT_EQ(port.CarrierLost(), 0);
    port.SendString("hello");
    port.SetDtr(0);
    port.PurgeInput();
    EXPECT_EQ(port.InputDescriptor(), -1);
    EXPECT_EQ(line->Opens(), 0);
    EXPECT_TRUE(line->DtrChanges().empty());
    EXPECT_EQ(line->Unread(), "x");
    EXPECT_FALSE(port.LossReported());
}

TEST_F(CommPortTest, OpenPassesTheRequestAndAnswersFossil) {
    struct Case {
        int16_t port;
        int32_t speed;
        int16_t flow;
        int16_t fossil;
        bool carrier;
        int16_t answer;  // what the by-reference value holds afterwards (it starts as 4)
    };
    // With fossil asked for, the answer is 6484 when carrier is up and 0 when it is down, though
    // the port opens either way. Without it the 4 passed in is left alone.
    const Case cases[] = {
        {1, 0, 0, 1, true, 6484},
        {1, 57600, 3, 1, false, 0},
        {3, 115200, 1, 0, true, 4},
        {15, 2400, 0, 0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("port " + std::to_string(c.port) + " fossil " + std::to_string(c.fossil));
        line->SetCarrier(c.carrier);
        int16_t value = 4;
        port.PortOpen(c.port, value, 0, 1, c.speed, c.flow, c.fossil);
        EXPECT_TRUE(port.IsOpen());
        EXPECT_EQ(value, c.answer);
        EXPECT_EQ(line->LastRequest().port, c.port);
        EXPECT_EQ(line->LastRequest().speed, c.speed);
        EXPECT_EQ(line->LastRequest().flowControl, c.flow);
        EXPECT_EQ(line->LastRequest().fossil, c.fossil != 0);
        EXPECT_TRUE(port.OpenError().empty());
    }
    // Each reopen closed the line before it.
    EXPECT_EQ(line->Opens(), 4);
    EXPECT_EQ(line->OpenLines(), 1);
    port.PortClose();
    EXPECT_EQ(line->OpenLines(), 0);
}

TEST_F(CommPortTest, BytesArriveInOrderAndSendGoesOut) {
    Open();
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    line->Feed(all);
    EXPECT_EQ(port.CharsWaiting(), 256);
    std::vector<int16_t> got;
    for (int i = 0; i < 256; ++i) got.push_back(port.ReadChar());
    // Bytes come back as 0 to 255, so 0xFF must read as 255 and not as -1.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(got[b], b);
    EXPECT_EQ(port.ReadChar(), 0);
    EXPECT_EQ(port.CharsWaiting(), 0);

    // 5256 bytes, more than the receive buffer holds and with a NUL among them, must all leave in
    // one call.
    std::string text(5000, 'a');
    text += all;
    port.SendString(text);
    EXPECT_EQ(line->Sent(), text);
    EXPECT_FALSE(port.LossReported());
}

// ReadChar fetches from the line itself when the buffer is empty; the door need not ask
// CharsWaiting first.
TEST_F(CommPortTest, ReadCharTakesArrivedBytesWithoutCharsWaiting) {
    Open();
    line->Feed("AB");
    EXPECT_EQ(port.ReadChar(), 'A');
    EXPECT_EQ(port.ReadChar(), 'B');
    EXPECT_EQ(port.ReadChar(), 0);
}

TEST_F(CommPortTest, PurgeInputDiscardsBufferedAndArrivedBytes) {
    Open();
    line->Feed("abc");
    ASSERT_EQ(port.CharsWaiting(), 3);  // now in the port's buffer
    line->Feed("def");                  // still on the line
    // Both places must be emptied. If only the buffer were cleared, the next CharsWaiting would
    // fetch "def" from the line and answer 3.
    port.PurgeInput();
    EXPECT_EQ(port.CharsWaiting(), 0);
    EXPECT_EQ(line->Unread(), "");
    line->Feed("g");
    EXPECT_EQ(ReadAll(), "g");
}

TEST_F(CommPortTest, ReceiveBufferHoldsFourKibibytesAndDropsWhatArrivesBeyond) {
    Open();
    std::string flood;
    for (int i = 0; i < 10000; ++i) flood += static_cast<char>('a' + i % 26);
    line->Feed(flood);
    EXPECT_EQ(port.CharsWaiting(), 4096);
    EXPECT_EQ(line->Unread(), "") << "read from the line, not left on it";
    for (int i = 0; i < 10; ++i) port.ReadChar();
    line->Feed("0123456789ABC");  // ten fit in the room made, the rest is dropped
    const std::string held = ReadAll();
    // The oldest bytes win: of the first 4096, ten were read, which leaves 4086 from offset 10,
    // followed by the ten digits that fitted. ABC is lost.
    EXPECT_EQ(held, flood.substr(10, 4086) + "0123456789");
    line->Feed("after");
    EXPECT_EQ(ReadAll(), "after") << "an emptied buffer takes bytes again";
}

// Both opens share one line state, so bytes surviving the close would show up as 3 waiting for the
// next caller.
TEST_F(CommPortTest, CloseForgetsReceivedBytes) {
    Open();
    line->Feed("abc");
    ASSERT_EQ(port.CharsWaiting(), 3);
    port.PortClose();
    Open();
    EXPECT_EQ(port.CharsWaiting(), 0);
}

// Every way the line can go down is found by CharsWaiting, which raises the event once.
TEST_F(CommPortTest, CharsWaitingRaisesTheEventOnceForEveryKindOfHangup) {
    struct Case {
        const char* name;
        std::function<void(MemoryLineState&)> drop;
    };
    const Case cases[] = {
        {"carrier drop", [](MemoryLineState& s) { s.SetCarrier(false); }},
        {"hang-up", [](MemoryLineState& s) { s.HangUp(); }},
        {"BBS signal",
         [](MemoryLineState&) {
             // The handler must be in place before the raise, since the default action of SIGHUP
             // ends the process.
             InstallProcessSignals();
             raise(SIGHUP);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = std::make_shared<MemoryLineState>();
        CommPort p(MemoryLineOpener(state));
        int16_t value = 0;
        p.PortOpen(1, value, 0, 1, 0, 0, 0);
        p.EnableCarrierEvent(true);
        state->Feed("keys");
        EXPECT_EQ(p.CarrierLost(), 0);
        c.drop(*state);
        EXPECT_NE(p.CarrierLost(), 0);
        EXPECT_FALSE(p.LossReported());  // asking about carrier does not raise the event
        // The fed "keys" are not counted: once the line is found down, CharsWaiting answers 0 even
        // with bytes unread.
        EXPECT_EQ(p.CharsWaiting(), 0);
        EXPECT_TRUE(p.LossReported());
        EXPECT_TRUE(p.TakeCarrierLoss());
        EXPECT_FALSE(p.TakeCarrierLoss());
        // The line keeps reporting the loss; it is not served again.
        EXPECT_EQ(p.CharsWaiting(), 0);
        p.SendString("more");
        EXPECT_FALSE(p.TakeCarrierLoss());
        // The signal reached the process and not this one port, so its mark is cleared before
        // another port is tried.
        ResetHangupSignal();
    }
}

TEST_F(CommPortTest, DisabledEventWaitsUntilEnabled) {
    Open();
    port.EnableCarrierEvent(false);
    line->SetCarrier(false);
    EXPECT_EQ(port.CharsWaiting(), 0);
    EXPECT_TRUE(port.LossReported());
    // Taking while disabled answers false without using the loss up; otherwise enabling the event
    // below would find nothing to deliver.
    EXPECT_FALSE(port.TakeCarrierLoss());
    EXPECT_FALSE(port.TakeCarrierLoss());
    port.EnableCarrierEvent(true);
    EXPECT_TRUE(port.CarrierEventEnabled());
    EXPECT_TRUE(port.TakeCarrierLoss());
    EXPECT_FALSE(port.TakeCarrierLoss());
}

TEST_F(CommPortTest, CarrierComingBackKeepsTheLossPending) {
    Open();
    port.EnableCarrierEvent(true);
    line->SetCarrier(false);
    // This call, made while carrier is down, is what notices the loss. Afterwards the returning
    // caller's byte is served as usual, yet the event still stands.
    EXPECT_EQ(port.CharsWaiting(), 0);
    line->SetCarrier(true);
    line->Feed("a");
    EXPECT_EQ(port.CharsWaiting(), 1);
    EXPECT_TRUE(port.TakeCarrierLoss());
}

TEST_F(CommPortTest, SendStringStopsWhenTheCallerIsGone) {
    Open();
    port.EnableCarrierEvent(true);
    // The line accepts 700 of the 3000 bytes and then no more. Carrier is never dropped here, so
    // the stall alone has to count as the caller being gone.
    line->StallAfter(700);
    port.SendString(std::string(3000, 'x'));
    EXPECT_EQ(line->Sent(), std::string(700, 'x'));
    EXPECT_TRUE(port.TakeCarrierLoss());
    // The line is known to be down: nothing more goes out, even once the caller reads again.
    line->Unstall();
    port.SendString("late");
    EXPECT_EQ(line->Sent(), std::string(700, 'x'));
    EXPECT_NE(port.CarrierLost(), 0);
}

// SendString looks at carrier before it sends and raises the event itself, with no CharsWaiting in
// between.
TEST_F(CommPortTest, SendStringSendsNothingWithCarrierDown) {
    Open();
    port.EnableCarrierEvent(true);
    port.SendString("before");
    line->SetCarrier(false);
    port.SendString("after");
    EXPECT_EQ(line->Sent(), "before");
    EXPECT_TRUE(port.TakeCarrierLoss());
}

TEST_F(CommPortTest, SendStringStopsPartWayWhenCarrierDrops) {
    Open();
    port.EnableCarrierEvent(true);
    // Carrier drops while a long text is going out; the rest of the text is not sent.
    line->DropCarrierAfter(600);
    port.SendString(std::string(20000, 'a'));
    // A range, because the test does not fix how many bytes go out between two looks at carrier;
    // it demands only that sending ends before the full 20000.
    EXPECT_GE(line->Sent().size(), 600u);
    EXPECT_LT(line->Sent().size(), 20000u);
    EXPECT_TRUE(port.TakeCarrierLoss());
}

TEST_F(CommPortTest, OpenFailureLeavesThePortClosedAndRaisesTheEvent) {
    line->FailOpens("/dev/ttyS3: No such file or directory");
    port.EnableCarrierEvent(true);
    // Starts at neither possible fossil answer, so the 0 expected below must have been written by
    // the failed open.
    int16_t answer = 99;
    port.PortOpen(4, answer, 0, 1, 0, 0, 1);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(port.OpenError(), "/dev/ttyS3: No such file or directory");
    EXPECT_TRUE(port.TakeCarrierLoss());
    EXPECT_FALSE(port.TakeCarrierLoss());
    EXPECT_EQ(port.CarrierLost(), 0);  // no port open

    // A later successful open clears the message; the loss stays served.
    line->AllowOpens();
    Open();
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.OpenError().empty());
    EXPECT_FALSE(port.TakeCarrierLoss());
}

TEST_F(CommPortTest, SetDtrFollowsTheDoor) {
    Open();
    port.SetDtr(0);
    EXPECT_FALSE(line->Dtr());
    // Any nonzero value raises DTR, not just 1. The list of changes holds these two calls alone,
    // so opening the port adds no entry.
    port.SetDtr(5);
    EXPECT_TRUE(line->Dtr());
    EXPECT_EQ(line->DtrChanges(), (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace zorvane
