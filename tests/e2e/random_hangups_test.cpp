// The real binary with callers who hang up at random moments of a whole visit (terminal
// detection, the title, the selection prompt, a play with its drawing, the closing and the
// exit): wherever the hang-up falls, the door is gone within 0.3 s (1 s under AddressSanitizer),
// ends with exit code 0, and its drop file holds the minutes the caller has left. Several
// sessions run at once, each worker in a process of its own.
//
// The suite runs 16 hang-ups on 8 workers; bench/random_hangups.sh runs 200 and prints the
// figures. ZORVANE_HANGUPS, ZORVANE_HANGUP_WORKERS and ZORVANE_HANGUP_SEED set other values;
// ZORVANE_HANGUP_FROM_MS and ZORVANE_HANGUP_TO_MS narrow the moments to one part of the visit.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/drop_file_samples.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/sanitized_build.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::CallerLine;
using test::kChargePerTry;
using test::kMinutesAtEntry;
using test::RemoteSession;

// A whole visit lasts about this long; the hang-up falls anywhere in it (a few after the end).
constexpr int64_t kVisitMs = 8500;
// The sanitized door's leak check at exit scans its whole heap, which takes its time on a
// loaded machine: its bound is its own.
constexpr milliseconds kGoneLimit{test::kAddressSanitized ? 1000 : 300};

int EnvNumber(const char* name, int fallback) {
    const char* set = std::getenv(name);
    return set != nullptr && *set != '\0' ? std::atoi(set) : fallback;
}

struct VisitStep {
    const char* keys;
    int row;  ///< 0: the door ends by itself after these keys
    const char* text;
    bool charges;  ///< the screen after these keys shows the play has been paid for
};

const VisitStep kVisit[] = {
    {"", 23, "Would you like instructions? (y/N)", false},
    {"n", 15, "minutes left) Your Selection:", false},
    {"3", 10, "Please enter Pick #1:", true},
    {"1", 11, "Please enter Pick #2:", false},
    {"2", 12, "Please enter Pick #3:", false},
    {"3", 15, "Are these correct? (Y/n)", false},
    {"y", 12, "Press (ENTER) to Continue", false},
    {"\r", 12, "Winning Numbers are Being Selected", false},
    {"", 23, "Press (ENTER) to Continue", false},
    {"\r", 15, "minutes left) Your Selection:", false},
    {"e", 0, "", false},
};

struct VisitOutcome {
    int64_t hangUpAtMs = 0;
    int step = 0;              ///< the step the visit had reached
    bool endedItself = false;  ///< the visit was over before the hang-up came
    int status = -1;
    int64_t goneMs = -1;  ///< after the hang-up; for a visit over before it, from the start
    int minutes = -1;
    int lowest = 0;  ///< the minutes that may stand in the drop file
    int highest = 0;
};

// One visit with its hang-up at `hangUpAtMs` from the start.
VisitOutcome Visit(int64_t hangUpAtMs, CallerLine line) {
    VisitOutcome out;
    out.hangUpAtMs = hangUpAtMs;
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    // NearMatch pays nothing, so the minutes tell only whether the play was paid for.
    dir.Write("zorvane.cfg", test::WithLine(dir.Read("zorvane.cfg"), 6, "0"));
    const int64_t startMinute = test::WallMinute();
    const auto start = steady_clock::now();
    const auto hangUpAt = start + milliseconds(hangUpAtMs);
    RemoteSession session(dir, line);

    bool mayBeCharged = false;
    bool charged = false;
    for (const VisitStep& step : kVisit) {
        if (steady_clock::now() >= hangUpAt) break;
        session.CallerTypes(step.keys);
        if (step.charges) mayBeCharged = true;
        if (step.row == 0) {
            const auto left = duration_cast<milliseconds>(hangUpAt - steady_clock::now());
            out.status = session.WaitForExit(std::max(left, 0ms));
            out.endedItself = out.status != -1;
            out.goneMs = duration_cast<milliseconds>(session.Sysop().ExitedAt() - start).count();
            break;
        }
        const bool shown = session.WaitUntil(
            [&] {
                return session.CallerRow(step.row).find(step.text) != std::string::npos ||
                       steady_clock::now() >= hangUpAt;
            },
            15s);
        if (session.CallerRow(step.row).find(step.text) == std::string::npos) break;
        if (shown && step.charges) charged = true;
        ++out.step;
    }
    if (!out.endedItself) {
        session.WaitUntil([&] { return steady_clock::now() >= hangUpAt; }, 30s);
        session.CallerHangsUp();
        out.status = session.WaitForExit(5s);
        out.goneMs = duration_cast<milliseconds>(session.EndAfterHangUp()).count();
    }
    const int64_t boundaries = test::WallMinute() - startMinute;
    out.highest = kMinutesAtEntry - (charged ? kChargePerTry : 0);
    out.lowest =
        kMinutesAtEntry - (mayBeCharged ? kChargePerTry : 0) - static_cast<int>(boundaries);
    if (dir.Exists("door.sys")) {
        try {
            out.minutes = std::stoi(test::LineOf(dir.Read("door.sys"), 19));
        } catch (...) {
            out.minutes = -1;
        }
    }
    return out;
}

std::string Encode(const VisitOutcome& o) {
    std::ostringstream line;
    line << o.hangUpAtMs << ' ' << o.step << ' ' << o.endedItself << ' ' << o.status << ' '
         << o.goneMs << ' ' << o.minutes << ' ' << o.lowest << ' ' << o.highest << '\n';
    return line.str();
}

VisitOutcome Decode(const std::string& text) {
    VisitOutcome o;
    std::istringstream line(text);
    line >> o.hangUpAtMs >> o.step >> o.endedItself >> o.status >> o.goneMs >> o.minutes >>
        o.lowest >> o.highest;
    return o;
}

TEST(RandomHangUps, TheDoorIsAlwaysGoneAtOnceWithTheMinutesWrittenBack) {
    const int count = EnvNumber("ZORVANE_HANGUPS", 16);
    const int workers = std::max(1, std::min(count, EnvNumber("ZORVANE_HANGUP_WORKERS", 8)));
    const unsigned seed = static_cast<unsigned>(
        EnvNumber("ZORVANE_HANGUP_SEED", static_cast<int>(std::random_device{}())));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> moment(EnvNumber("ZORVANE_HANGUP_FROM_MS", 0),
                                                  EnvNumber("ZORVANE_HANGUP_TO_MS", kVisitMs));
    std::vector<int64_t> moments(static_cast<size_t>(count));
    for (int64_t& m : moments) m = moment(random);

    std::vector<pid_t> children;
    std::vector<int> pipes;
    for (int w = 0; w < workers; ++w) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ends[0]);
            for (int i = w; i < count; i += workers) {
                const CallerLine line = i % 2 == 0 ? CallerLine::kPty : CallerLine::kSocket;
                const std::string result = Encode(Visit(moments[static_cast<size_t>(i)], line));
                if (write(ends[1], result.data(), result.size()) < 0) break;
            }
            _exit(0);
        }
        close(ends[1]);
        children.push_back(child);
        pipes.push_back(ends[0]);
    }
    std::string all;
    for (int fd : pipes) {
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
            if (n > 0) all.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
    }
    for (pid_t child : children) waitpid(child, nullptr, 0);

    std::vector<VisitOutcome> outcomes;
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) outcomes.push_back(Decode(line));
    ASSERT_EQ(outcomes.size(), static_cast<size_t>(count)) << "seed " << seed;

    std::vector<int64_t> gone;
    int endedItself = 0;
    int64_t shortestVisit = 0;
    for (const VisitOutcome& o : outcomes) {
        const std::string where = "hang-up at " + std::to_string(o.hangUpAtMs) + " ms (step " +
                                  std::to_string(o.step) + "), seed " + std::to_string(seed);
        EXPECT_EQ(o.status, 0) << where;
        if (o.endedItself) {
            ++endedItself;
            if (shortestVisit == 0 || o.goneMs < shortestVisit) shortestVisit = o.goneMs;
        } else {
            EXPECT_GE(o.goneMs, 0) << where;
            EXPECT_LT(o.goneMs, kGoneLimit.count()) << where;
            gone.push_back(o.goneMs);
        }
        EXPECT_GE(o.minutes, o.lowest) << where;
        EXPECT_LE(o.minutes, o.highest) << where;
    }
    const auto slowest = std::max_element(outcomes.begin(), outcomes.end(), [](auto& a, auto& b) {
        return (a.endedItself ? -1 : a.goneMs) < (b.endedItself ? -1 : b.goneMs);
    });
    std::sort(gone.begin(), gone.end());
    if (!gone.empty()) {
        std::cout << count << " visits on " << workers << " workers (seed " << seed
                  << "): " << gone.size() << " hung up, " << endedItself
                  << " over before the hang-up (the shortest whole visit " << shortestVisit
                  << " ms); gone after the hang-up in median " << gone[gone.size() / 2]
                  << " ms, at most " << gone.back() << " ms (at " << slowest->hangUpAtMs
                  << " ms, step " << slowest->step << ")" << std::endl;
    }
}

}  // namespace
}  // namespace zorvane
