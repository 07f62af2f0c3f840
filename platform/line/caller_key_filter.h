#pragma once
// The caller's keys as the door takes them: a caller's terminal sends its cursor, editing and
// function keys as escape sequences (ESC [ 3 ~ for Delete, ESC [ A, ESC O P ...), and none of
// them is an answer to any of the door's prompts, so each is dropped whole instead of its
// letters and digits being taken as typed keys.
#include <cstdint>
#include <deque>

namespace zorvane {

/// Takes the caller's bytes with the time they were read and gives the keys that count. It
/// never touches a descriptor, so it is tested with bytes and times alone.
///
/// - A complete sequence (ESC [ parameters final, ESC O parameters final, ESC [ [ letter, and
///   rxvt's ESC [ digits $) gives no key at all.
/// - A sequence left unfinished for kPartialPauseMs is dropped, except a lone ESC, which then
///   is the ESC key as it always was; ESC and any other byte is ESC, then that byte.
/// - A sequence broken off by a byte that cannot continue it is dropped, and that byte counts.
/// - Every other byte is a key, in the order it came.
class CallerKeyFilter {
  public:
    static constexpr int64_t kPartialPauseMs = 100;

    /// Adds a byte read at `nowMs`.
    void Feed(uint8_t byte, int64_t nowMs);
    /// The next key byte, or -1 when none is ready at `nowMs`.
    int Next(int64_t nowMs);
    /// True when a key is ready without waiting.
    bool HasKey() const { return !keys_.empty(); }
    /// True while a sequence has begun and its rest, or its pause, is awaited.
    bool Pending() const { return state_ != State::kGround; }
    /// When the pending sequence's pause runs out (meaningful while Pending).
    int64_t PendingUntilMs() const { return lastFeedMs_ + kPartialPauseMs; }

  private:
    enum class State {
        kGround,    ///< no sequence begun
        kEscape,    ///< ESC
        kCsi,       ///< ESC [ and parameters
        kLinuxKey,  ///< ESC [ [: one letter follows
        kSs3,       ///< ESC O and parameters
    };
    /// Ends a sequence whose pause has run out by `nowMs`.
    void Settle(int64_t nowMs);
    /// Takes `byte` as the start of something new.
    void Ground(uint8_t byte);

    State state_ = State::kGround;
    int parameters_ = 0;  ///< bytes after ESC [ so far
    int64_t lastFeedMs_ = 0;
    std::deque<uint8_t> keys_;
};

}  // namespace zorvane
