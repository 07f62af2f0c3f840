// The drawn digits are fair: uniform over 0 to 9, the same at every place, independent of one
// another and of the caller's picks. Many Big-5 draws run through the real drawing on the
// operating system's random source, and each property is checked with a chi-square test.
//
// Each test has a false-alarm rate of one in a million (so all four together at most four in a
// million); the critical values below are the chi-square quantiles at 1 - 1e-6, worked out from
// the regularised upper incomplete gamma function Q(dof / 2, x / 2) = 1e-6. Nothing depends on
// the time of day: the picks come from a generator with a fixed seed, and the draws from the
// operating system.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "game/drawing.h"
#include "game/game_fixture.h"
#include "main/session_handlers.h"

namespace zorvane {
namespace {

constexpr int kPlays = 4000;  // 20000 digits: 200 expected in each cell of a 10 x 10 table
constexpr int kDigits = 5;

constexpr double kCritical9 = 44.81;    // 9 degrees of freedom
constexpr double kCritical45 = 105.20;  // 45
constexpr double kCritical81 = 156.45;  // 81

using Table = std::array<std::array<double, 10>, 10>;

struct DrawCounts {
    std::array<double, 10> digits{};
    std::array<std::array<double, 10>, kDigits> byPlace{};
    Table pickAgainstDraw{};  // the pick and the drawn digit at the same place
    Table successive{};       // a drawn digit and the one drawn after it
};

// Pearson's statistic of `counts` against the same expectation in every cell.
template <size_t N>
double AgainstUniform(const std::array<double, N>& counts, double expected) {
    double sum = 0;
    for (double c : counts) sum += (c - expected) * (c - expected) / expected;
    return sum;
}

// Pearson's statistic for independence of the rows and columns of a table.
double Independence(const Table& t) {
    std::array<double, 10> rows{};
    std::array<double, 10> columns{};
    double total = 0;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            rows[r] += t[r][c];
            columns[c] += t[r][c];
            total += t[r][c];
        }
    }
    double sum = 0;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const double expected = rows[r] * columns[c] / total;
            sum += (t[r][c] - expected) * (t[r][c] - expected) / expected;
        }
    }
    return sum;
}

class DrawUniformityTest : public test::GameTest {
  protected:
    // Plays `kPlays` Big-5 draws on `source` against picks from a fixed-seed generator; reads
    // each draw from what the caller was shown.
    DrawCounts DrawMany(RandomSource& source) {
        Door drawing(Platform{clock, port, console, keyboard, source});
        InstallSessionHandlers(drawing);
        drawing.session = door.session;
        // Thousands of plays take hours on the fake clock; the caller never runs out of time.
        drawing.session.account.minutesAtEntry = drawing.session.writeBack.minutesLeft = INT16_MAX;
        drawing.PrizeText = door.PrizeText;
        drawing.WinnerLogPath = door.WinnerLogPath;
        std::mt19937 pickGenerator(20261222);
        std::uniform_int_distribution<int> digit(0, 9);
        DrawCounts counts;
        const std::string shownAt = "\x1b[15;35f\x1b[1;36;41m";
        for (int play = 0; play < kPlays; ++play) {
            std::string picks;
            std::string spaced;
            for (int i = 0; i < kDigits; ++i) {
                picks += static_cast<char>('0' + digit(pickGenerator));
                spaced += (i ? " " : "") + picks.substr(i, 1);
            }
            currentPicks = picks;
            line->ClearSent();
            line->Feed("\r\r");
            DrawWinningNumbers(drawing, kDigits, picks, spaced);
            const size_t at = Sent().rfind(shownAt);
            EXPECT_NE(at, std::string::npos);
            if (at == std::string::npos) break;
            const std::string shown = Sent().substr(at + shownAt.size(), 2 * kDigits);
            int previous = -1;
            for (int i = 0; i < kDigits; ++i) {
                const int d = shown[2 * i + 1] - '0';
                EXPECT_TRUE(d >= 0 && d <= 9) << shown;
                if (d < 0 || d > 9) return counts;
                counts.digits[d] += 1;
                counts.byPlace[i][d] += 1;
                counts.pickAgainstDraw[picks[i] - '0'][d] += 1;
                if (previous >= 0) counts.successive[previous][d] += 1;
                previous = d;
            }
        }
        return counts;
    }

    static double ByPlace(const DrawCounts& counts) {
        double sum = 0;
        for (const auto& place : counts.byPlace) sum += AgainstUniform(place, kPlays / 10.0);
        return sum;
    }

    std::string currentPicks;  // the picks of the draw under way, for the faulty sources
};

TEST_F(DrawUniformityTest, DrawsFromTheSystemSourceAreFair) {
    OsRandom system;
    const DrawCounts counts = DrawMany(system);
    EXPECT_LT(AgainstUniform(counts.digits, kPlays * kDigits / 10.0), kCritical9);
    EXPECT_LT(ByPlace(counts), kCritical45);
    EXPECT_LT(Independence(counts.pickAgainstDraw), kCritical81);
    EXPECT_LT(Independence(counts.successive), kCritical81);
}

// Faulty sources, with fixed seeds so their results never vary: the same measurements must
// catch them, or they could not catch a faulty draw either.
class StickySource final : public RandomSource {
  public:
    uint32_t Below(uint32_t bound) override {
        if (coin_(generator_) < 0.3 && last_ < bound) return last_;
        last_ = std::uniform_int_distribution<uint32_t>(0, bound - 1)(generator_);
        return last_;
    }

  private:
    std::mt19937 generator_{7};
    std::uniform_real_distribution<double> coin_{0, 1};
    uint32_t last_ = 0;
};

class PeekingSource final : public RandomSource {
  public:
    explicit PeekingSource(const std::string& picks) : picks_(picks) {}
    uint32_t Below(uint32_t bound) override {
        const uint32_t fair = std::uniform_int_distribution<uint32_t>(0, bound - 1)(generator_);
        if (bound != 10 || picks_.size() != kDigits) return fair;
        const uint32_t pick = static_cast<uint32_t>(picks_[place_] - '0');
        place_ = (place_ + 1) % kDigits;
        return coin_(generator_) < 0.2 ? pick : fair;
    }

  private:
    const std::string& picks_;
    std::mt19937 generator_{11};
    std::uniform_real_distribution<double> coin_{0, 1};
    size_t place_ = 0;
};

TEST_F(DrawUniformityTest, FaultySourcesAreCaught) {
    StickySource sticky;
    EXPECT_GT(Independence(DrawMany(sticky).successive), kCritical81);

    PeekingSource peeking(currentPicks);
    EXPECT_GT(Independence(DrawMany(peeking).pickAgainstDraw), kCritical81);
}

}  // namespace
}  // namespace zorvane
