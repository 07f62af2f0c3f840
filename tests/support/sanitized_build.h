#pragma once
// Whether the tests run on the AddressSanitizer build, whose door is slower and ends with a leak
// check over its whole heap: a few bounds on time and memory are its own there.

namespace zorvane::test {

// gcc names such a build by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#else
inline constexpr bool kAddressSanitized = false;
#endif

}  // namespace zorvane::test
