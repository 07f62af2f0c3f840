/*
 * Checks how raw random bits become a number below a bound, and where the bits come from.
 * UniformBelow() is fed fixed draws to show that it draws again rather than favour some results.
 * OsRandom is run on the real system and then with a substitute kernel call and device path, to
 * show when it turns from one source to the other and what it raises when both fail.
 * ScriptedRandom is checked for the order in which it hands out its values. The substitute kernel
 * calls share one counter, which has to be reset before each use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/failure.h"
#include "platform/os/random.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

/// Draws `values` in order, then zeros; counts the draws taken.
struct ByteSource {
    std::vector<uint32_t> values;
    size_t taken = 0;
    // Draws past the end are counted too, so `taken` can exceed the number of values and shows
    // that a draw was repeated.
    uint32_t operator()() { return taken < values.size() ? values[taken++] : (++taken, 0); }
};

uint32_t Draw(uint32_t bound, int bits, ByteSource& source) {
    // The source is captured by reference so that the count reaches the caller's object.
    return UniformBelow(bound, bits, [&source] { return source(); });
}

TEST(RandomUniform, EveryByteValueOnceGivesEachResultEquallyOften) {
    // A plain modulo of a byte would give 0..5 one more time than 6..9 for a bound of 10.
    for (uint32_t bound : {1u, 2u, 3u, 5u, 7u, 10u, 100u, 128u, 255u, 256u}) {
        std::vector<int> counts(bound, 0);
        for (uint32_t value = 0; value < 256; ++value) {
            ByteSource source{{value}};
            const uint32_t result = Draw(bound, 8, source);
            ASSERT_LT(result, bound);
            // A rejected value makes the source go on to its zeros, which would inflate the count
            // of result 0. For a bound of 10 the values 250 to 255 drop out and each digit is left
            // with 25.
            if (source.taken <= 1) ++counts[result];  // taken on the first draw, not drawn again
        }
        for (uint32_t r = 0; r < bound; ++r) {
            EXPECT_EQ(counts[r], static_cast<int>(256 / bound))
                << "bound " << bound << " result " << r;
        }
    }
}

TEST(RandomUniform, DrawsAgainInTheShortLastStretch) {
    ByteSource rejected{{250, 251, 252, 253, 254, 255, 7}};
    EXPECT_EQ(Draw(10, 8, rejected), 7u);
    EXPECT_EQ(rejected.taken, 7u);

    struct Case {
        int bits;
        uint32_t bound;
        // The largest multiple of the bound that fits in the range: for 8 bits and 100 that is
        // 200, and 0x80000001 fits only once into 32 bits.
        uint32_t firstRejected;
    };
    const Case kCases[] = {
        {8, 10, 250},
        {8, 100, 200},
        {8, 3, 255},
        {32, 10, 4294967290u},
        {32, 0x80000001u, 0x80000001u},
        {32, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : kCases) {
        // The value just below the limit is the last one kept, and the limit itself costs a second
        // draw.
        ByteSource kept{{c.firstRejected - 1}};
        EXPECT_LT(Draw(c.bound, c.bits, kept), c.bound);
        EXPECT_EQ(kept.taken, 1u) << c.bound;
        ByteSource redrawn{{c.firstRejected, c.firstRejected - 1}};
        EXPECT_LT(Draw(c.bound, c.bits, redrawn), c.bound);
        EXPECT_EQ(redrawn.taken, 2u) << c.bound;
    }
}

TEST(RandomOs, BoundOneIsAlwaysZero) {
    OsRandom random;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random.Below(1), 0u);
}

TEST(RandomOs, ValuesStayBelowTheBoundAndReachItsTop) {
    OsRandom random;
    for (uint32_t bound : {2u, 3u, 10u, 1000u, 0x80000001u, 0xFFFFFFFFu}) {
        uint32_t highest = 0;
        for (int i = 0; i < 2000; ++i) {
            const uint32_t value = random.Below(bound);
            ASSERT_LT(value, bound);
            highest = std::max(highest, value);
        }
        // The top half of the range turns up; a source cut short to fewer bits would not.
        EXPECT_GE(highest, bound / 2) << bound;
    }
}

TEST(RandomOs, DigitsAreEvenlySpread) {
    OsRandom random;
    constexpr int kDraws = 100000;
    std::array<int, 10> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[RandomDigit(random)];
    double chiSquare = 0;
    for (int count : counts) {
        const double expected = kDraws / 10.0;
        // Each digit is expected 10000 times, so a count of 10100 adds 100 * 100 / 10000 = 1.
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // Nine degrees of freedom: a fair source goes over 50 about once in ten million runs.
    EXPECT_LT(chiSquare, 50.0);
}

// Kernel calls standing in for getrandom(): each counts how often it is asked.
int kernelCalls = 0;
ssize_t FailingWith(int err) {
    ++kernelCalls;
    // As with getrandom(), the result is -1 and the reason is in errno.
    errno = err;
    return -1;
}
ssize_t KernelEio(void*, size_t, unsigned) {
    return FailingWith(EIO);
}
ssize_t KernelNosys(void*, size_t, unsigned) {
    return FailingWith(ENOSYS);
}
// Interrupted once, then one byte a call, each 0x05.
ssize_t KernelInterruptedThenByteByByte(void* out, size_t, unsigned) {
    if (++kernelCalls == 1) {
        errno = EINTR;
        return -1;
    }
    // One byte is written whatever length was asked for, so the caller has to go on filling where
    // the last call stopped.
    std::memset(out, 5, 1);
    return 1;
}

class RandomFallbackTest : public ::testing::Test {
  protected:
    void SetUp() override { kernelCalls = 0; }
    TempDir dir;
};

TEST_F(RandomFallbackTest, FailingKernelCallTurnsToTheDeviceForGood) {
    // The "device" holds one 32-bit value, 7, and is read from its start for every draw.
    dir.Write("urandom", std::string("\x07\x00\x00\x00", 4));
    for (GetrandomCall call : {&KernelEio, &KernelNosys}) {
        kernelCalls = 0;
        OsRandom random(call, dir.PathOf("urandom"));
        EXPECT_EQ(RandomDigit(random), 7);
        EXPECT_EQ(random.Below(1000), 7u);
        // Two numbers were drawn but the kernel was asked once, so the object remembers the
        // failure. Each new OsRandom starts with the kernel again.
        EXPECT_EQ(kernelCalls, 1) << "a failed kernel call is not asked again";
    }
}

TEST_F(RandomFallbackTest, InterruptedAndPiecemealKernelCallsNeedNoDevice) {
    OsRandom random(&KernelInterruptedThenByteByByte, dir.PathOf("no-such-device"));
    // Four single bytes of 0x05 make up the draw, which is below the bound and comes back
    // unchanged.
    EXPECT_EQ(random.Below(0xFFFFFFFFu), 0x05050505u);
    // One interrupted call and four of one byte each.
    EXPECT_EQ(kernelCalls, 5);
}

TEST_F(RandomFallbackTest, NeitherSourceRaisesDeviceIoErrorNamingBoth) {
    struct Case {
        std::string device;
        std::string says;
    };
    dir.Write("short", "ab");  // fewer bytes than a draw takes
    const Case kCases[] = {
        {dir.PathOf("missing"), dir.PathOf("missing") + ": " + std::strerror(ENOENT)},
        {dir.PathOf("short"), dir.PathOf("short") + ": " + std::strerror(EIO)},
        {dir.path(), dir.path() + ": " + std::strerror(EISDIR)},
    };
    // The first device can't be opened, the second ends after two bytes, which sets no errno and
    // is reported as EIO, and the third is a directory, which opens but can't be read.
    for (const Case& c : kCases) {
        OsRandom random(&KernelNosys, c.device);
        try {
            random.Below(10);
            ADD_FAILURE() << c.device << ": a value without a source";
        } catch (const RuntimeFailure& failure) {
            EXPECT_EQ(failure.number, 57);
            EXPECT_EQ(failure.location, 0);
            EXPECT_NE(failure.detail.find(std::string("getrandom: ") + std::strerror(ENOSYS)),
                      std::string::npos)
                << failure.detail;
            EXPECT_NE(failure.detail.find(c.says), std::string::npos) << failure.detail;
        }
    }
}

TEST(RandomScripted, HandsOutItsValuesModuloTheBoundThenZeros) {
    ScriptedRandom random;
    for (uint32_t value : {7u, 12u, 25u, 3u, 13u}) random.Push(value);
    EXPECT_EQ(random.Below(10), 7u);
    EXPECT_EQ(random.Below(10), 2u);
    // A bound of 1 leaves no choice but still uses up a value, so a script has to include one for
    // it.
    EXPECT_EQ(random.Below(1), 0u);  // takes the 25
    EXPECT_EQ(random.Below(5), 3u);
    // The last scripted value: 13 modulo 10.
    EXPECT_EQ(RandomDigit(random), 3);
    EXPECT_EQ(random.Below(10), 0u);
    EXPECT_EQ(random.Below(1000), 0u);
}

}  // namespace
}  // namespace zorvane
