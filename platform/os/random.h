#pragma once
// Random numbers for draws and claim codes: the operating system's source, uniform, never
// seeded from the clock.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace zorvane {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    /// A uniform value in 0 .. bound-1 (bound at least 1).
    virtual uint32_t Below(uint32_t bound) = 0;
};

/// A uniform value in 0 .. bound-1 from `draw`, which gives uniform values of `bits` random
/// bits (1..32; bound at most 2 to the `bits`). A draw in the short last stretch of the range,
/// which would favour the low values, is thrown away and drawn again.
uint32_t UniformBelow(uint32_t bound, int bits, const std::function<uint32_t()>& draw);

/// The kernel call the system source draws from, in getrandom()'s shape.
using GetrandomCall = ssize_t (*)(void* buffer, size_t length, unsigned int flags);

/// The call a default OsRandom uses: getrandom() itself. It is a variable only so that a test
/// build of the program can link in a scripted source in its place; the door never changes it.
extern GetrandomCall systemGetrandom;

/// The kernel's source with rejection sampling, so no value is favoured. When the kernel call
/// fails (EIO, or ENOSYS where a sandbox forbids it) the random device is read instead, from
/// then on; when that fails too the draw raises 57 (device I/O error), detail naming both.
class OsRandom final : public RandomSource {
  public:
    /// `call` and `devicePath` are the two sources, in the order they are tried.
    explicit OsRandom(GetrandomCall call = systemGetrandom,
                      std::string devicePath = "/dev/urandom");
    uint32_t Below(uint32_t bound) override;

  private:
    void Fill(void* out, size_t size);
    GetrandomCall call_;
    std::string devicePath_;
    std::string callFailure_;  // what the kernel call said when it failed; empty while it works
};

/// A source for tests that hands out the values it was given, in order (each taken modulo the
/// bound), then zeros.
class ScriptedRandom final : public RandomSource {
  public:
    void Push(uint32_t value) { values_.push_back(value); }
    uint32_t Below(uint32_t bound) override;

  private:
    std::deque<uint32_t> values_;
};

/// A random digit 0..9.
inline int RandomDigit(RandomSource& source) {
    return static_cast<int>(source.Below(10));
}

}  // namespace zorvane
