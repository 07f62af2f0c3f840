#pragma once
// Steps of a call through a RemoteSession on the samples, each failing the test with the
// caller's screen when its screen does not show in time.
#include <gtest/gtest.h>

#include <string>

#include "support/remote_session.h"
#include "support/session_limits.h"

namespace zorvane::test {

/// Waits for the caller's first prompt; the session's seat is open by then.
inline void AtFirstPrompt(RemoteSession& session) {
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kFirstScreenLimit))
        << session.CallerScreenText();
}

/// From the title to the drawing's ENTER prompt of a Big-3 with the picks 1 2 3.
inline void PlayUpToTheDrawing(RemoteSession& session) {
    AtFirstPrompt(session);
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitForCallerRow(15, "Your Selection:", kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("3");
    for (int pick = 1; pick <= 3; ++pick) {
        ASSERT_TRUE(session.WaitForCallerRow(9 + pick, "Please enter Pick #" + std::to_string(pick),
                                             kStepLimit))
            << session.CallerScreenText();
        session.CallerTypes(std::to_string(pick));
    }
    ASSERT_TRUE(session.WaitForCallerRow(15, "Are these correct? (Y/n)", kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("y");
    ASSERT_TRUE(session.WaitForCallerRow(12, "Press (ENTER) to Continue", kStepLimit))
        << session.CallerScreenText();
}

}  // namespace zorvane::test
