#pragma once
// Texts of the door's screens that the tests wait for.

namespace zorvane::test {

inline constexpr char kTitleQuestion[] = "Would you like instructions? (y/N)";
inline constexpr char kSelectionPrompt[] = "minutes left) Your Selection:";
inline constexpr char kPressEnter[] = "Press (ENTER) to Continue";
inline constexpr char kExpired[] = "Sorry, but your time has expired!";

}  // namespace zorvane::test
