#pragma once
// The caller's keys as the door takes them: a caller's terminal sends its cursor, editing and
// function keys as escape sequences (ESC [ 3 ~ for Delete, ESC [ A, ESC O P ...), and Alt with
// a key as ESC and that key; none of them is an answer to any of the door's prompts, so each
// is dropped whole instead of its letters and digits being taken as typed keys. A RIP
// terminal's late answer to the door's probe is no typing either.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace zorvane {

/// Takes the caller's bytes with the time they were read and gives the keys that count. It
/// never touches a descriptor, so it is tested with bytes and times alone.
///
/// - A complete sequence (ESC [ parameters final, ESC O parameters final, ESC [ [ letter, and
///   rxvt's ESC [ digits $) gives no key at all, and nor does ESC with one printable character
///   (Alt and a key).
/// - A lone ESC followed by nothing for kPartialPauseMs is the ESC key, as it always was; ESC
///   and a control character is ESC, then that character.
/// - A sequence's tail may come late, over a slow link: up to kLateTailMs after its ESC it is
///   still the sequence, even after the ESC has been given as the ESC key (ESC, a pause, then
///   "[5~" gives ESC and nothing more). A sequence still unfinished then is dropped.
/// - A sequence broken off by a byte that cannot continue it is dropped, and that byte counts.
/// - Once WatchForRipAnswer is called, "RIPSCRIP" (in any case) and the digits after it are a
///   RIP terminal's answer, never keys; the letters are held while they could still become one.
/// - Every other byte is a key, in the order it came.
class CallerKeyFilter {
  public:
    static constexpr int64_t kPartialPauseMs = 100;
    static constexpr int64_t kLateTailMs = 1000;

    /// Adds a byte read at `nowMs`.
    void Feed(uint8_t byte, int64_t nowMs);
    /// The next key byte, or -1 when none is ready at `nowMs`.
    int Next(int64_t nowMs);
    /// True when a key is ready without waiting.
    bool HasKey() const { return !keys_.empty(); }
    /// True while a sequence or an answer has begun and its rest, or its pause, is awaited.
    bool Pending() const { return state_ != State::kGround; }
    /// When the pending sequence is settled (meaningful while Pending): a lone ESC becomes the
    /// ESC key, half a sequence is dropped, held letters become keys.
    int64_t PendingUntilMs() const;

    /// From now on a RIP terminal's answer is looked for among the caller's bytes.
    void WatchForRipAnswer() { watchRip_ = true; }
    /// When a RIP answer was found (its letters complete), once; nothing otherwise. The watch
    /// ends with it: a terminal answers the probe once.
    std::optional<int64_t> TakeRipAnswer();

  private:
    enum class State {
        kGround,      ///< no sequence begun
        kEscape,      ///< ESC
        kCsi,         ///< ESC [ and parameters
        kLinuxKey,    ///< ESC [ [: one letter follows
        kSs3,         ///< ESC O and parameters
        kLateSs3,     ///< the ESC key given, then O: a key's final letter may follow
        kRipLetters,  ///< letters that may become a RIP answer, held
        kRipDigits,   ///< a RIP answer's digits
    };
    /// Ends what is pending once its time has run out by `nowMs`.
    void Settle(int64_t nowMs);
    /// Takes `byte` as the start of something new.
    void Ground(uint8_t byte, int64_t nowMs);
    /// The held letters become keys.
    void ReleaseHeld();

    State state_ = State::kGround;
    int parameters_ = 0;  ///< bytes after ESC [ so far
    int64_t lastFeedMs_ = 0;
    int64_t escapeMs_ = 0;  ///< when the last ESC came
    /// The last byte was a lone ESC given as the ESC key: a late tail may still follow.
    bool afterEscapeKey_ = false;
    bool watchRip_ = false;
    std::string held_;  ///< letters of a RIP answer so far
    int ripDigits_ = 0;
    std::optional<int64_t> ripAnswerMs_;
    std::deque<uint8_t> keys_;
};

}  // namespace zorvane
