#pragma once
// The run-time failure an operation raises, as a number a test can compare.
#include <functional>
#include <utility>

#include "platform/os/failure.h"

namespace zorvane::test {

/// The number of the run-time failure `action` raises, 0 when it raises none.
inline int FailureNumber(const std::function<void()>& action) {
    try {
        action();
    } catch (const RuntimeFailure& failure) {
        return failure.number;
    }
    return 0;
}

/// The number and the location of the run-time failure `action` raises, {0, 0} when it raises
/// none.
inline std::pair<int, int> FailurePlace(const std::function<void()>& action) {
    try {
        action();
    } catch (const RuntimeFailure& failure) {
        return {failure.number, failure.location};
    }
    return {0, 0};
}

}  // namespace zorvane::test
