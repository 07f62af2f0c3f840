// The door's fixed pauses: the program keeps them whatever its environment says; only the test
// build shortens them. The banner of a failed start waits two seconds for a local key.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/os/exit_status.h"
#include "support/pty_session.h"
#include "support/quick_waits.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// From the start to the exit of a session whose configuration is missing.
milliseconds BannerSessionLasts(const std::string& binary) {
    TempDir dir;
    const auto started = steady_clock::now();
    test::PtySession session(binary, {"missing.cfg"}, dir.path(), test::QuickWaits());
    EXPECT_EQ(session.WaitForExit(10s), exitstatus::kConfiguration);
    EXPECT_TRUE(dir.Exists("VARNEL.ERR"));
    return duration_cast<milliseconds>(session.ExitedAt() - started);
}

TEST(FixedWaits, TheProgramKeepsItsPausesAndTheTestBuildShortensThem) {
    EXPECT_GE(BannerSessionLasts(ZORVANE_BINARY), 1900ms) << "the installed program";
    EXPECT_LT(BannerSessionLasts(test::kQuickWaitsBinary), 1000ms) << "the test build";
}

}  // namespace
}  // namespace zorvane
