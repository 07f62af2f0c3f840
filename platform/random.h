#pragma once
// Random numbers for draws and claim codes: the operating system's source, uniform, never
// seeded from the clock.
#include <cstdint>
#include <deque>
#include <functional>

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

/// getrandom() with rejection sampling, so no value is favoured.
class OsRandom final : public RandomSource {
  public:
    uint32_t Below(uint32_t bound) override;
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
