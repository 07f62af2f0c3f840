// The real binary with a caller who floods the line at the selection prompt, as fast as the line
// takes bytes: the door's memory stays where it was (its receive buffer holds 4 KiB, what comes
// beyond is dropped) and, once the flood stops, it answers the caller's next key at once.
//
// The suite floods for 5 seconds; a longer flood changes nothing the test looks at (the buffer
// is full within the first milliseconds). ZORVANE_FLOOD_SECONDS sets another length.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "support/remote_session.h"
#include "support/sanitized_build.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::CallerLine;
using test::RemoteSession;

// AddressSanitizer's shadow memory and freed-block quarantine make the memory figure its own,
// and its unoptimised checked build works off the 4 KiB it holds some times slower.
constexpr bool kSanitized = test::kAddressSanitized;
constexpr long kPeakMemoryLimitKb = 2048;
constexpr milliseconds kFloodAnswerLimit = kSanitized ? 3000ms : 1000ms;

seconds FloodLength() {
    const char* set = std::getenv("ZORVANE_FLOOD_SECONDS");
    return seconds(set != nullptr ? std::atoi(set) : 5);
}

// The process's peak resident memory (VmHWM) in kB, or -1.
long PeakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

class CallerFlood : public testing::TestWithParam<CallerLine> {};

TEST_P(CallerFlood, CostsNoMemoryAndTheNextKeyIsAnsweredAtOnce) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, GetParam());
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions? (y/N)", 15s))
        << session.CallerScreenText();
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitForCallerRow(15, "minutes left) Your Selection:", 10s))
        << session.CallerScreenText();

    const size_t sent = session.CallerFloods('x', FloodLength());
    const auto floodEnded = steady_clock::now();
    const long peakKb = PeakMemoryKb(session.Sysop().Pid());
    // Every stray key redraws the prompt; what the door still holds is worked off first.
    size_t received = session.CallerReceived().size();
    auto quietSince = steady_clock::now();
    session.WaitUntil(
        [&] {
            if (session.CallerReceived().size() != received) {
                received = session.CallerReceived().size();
                quietSince = steady_clock::now();
            }
            return steady_clock::now() - quietSince >= 200ms;
        },
        3s);
    session.CallerTypes("i");
    ASSERT_TRUE(session.WaitForCallerRow(1, "How to play the Zorvane lottery", 3s))
        << session.CallerScreenText();
    const auto answered = duration_cast<milliseconds>(steady_clock::now() - floodEnded);
    std::cout << "flood of " << sent / 1'000'000 << " MB over " << FloodLength().count()
              << " s: peak memory " << peakKb << " kB, next key answered " << answered.count()
              << " ms after the flood" << std::endl;

    EXPECT_GT(sent, 1'000'000u) << "the caller did flood the line";
    EXPECT_LT(answered, kFloodAnswerLimit);
    if (!kSanitized) {
        EXPECT_GT(peakKb, 0);
        EXPECT_LT(peakKb, kPeakMemoryLimitKb);
    }
    session.SendSignal(SIGHUP);
    EXPECT_EQ(session.WaitForExit(5s), 0);
}

INSTANTIATE_TEST_SUITE_P(RealBinary, CallerFlood,
                         testing::Values(CallerLine::kPty, CallerLine::kSocket),
                         [](const testing::TestParamInfo<CallerLine>& info) {
                             return info.param == CallerLine::kPty ? "Pty" : "Socket";
                         });

}  // namespace
}  // namespace zorvane
