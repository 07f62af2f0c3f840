/*
 * Turns the caller's byte stream into a queue of keys, swallowing escape sequences that begin with
 * ESC [ or ESC O. Feed moves a small state machine that keeps its place between calls, and Next
 * takes keys from the queue. Both settle an expired partial sequence first, so the times passed in
 * must come from one clock that does not run backwards.
 */
#include "platform/line/caller_key_filter.h"

namespace zorvane {
namespace {

constexpr uint8_t kEsc = 0x1B;

bool IsParameter(uint8_t b) {
    return b >= 0x20 && b <= 0x3F;  // parameters and intermediates
}
bool IsFinal(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

}  // namespace

void CallerKeyFilter::Feed(uint8_t byte, int64_t nowMs) {
    // Must run before lastFeedMs_ is updated, or the pause would measure as zero.
    Settle(nowMs);
    lastFeedMs_ = nowMs;
    switch (state_) {
        case State::kGround:
            Ground(byte);
            return;
        case State::kEscape:
            if (byte == '[') {
                state_ = State::kCsi;
                parameters_ = 0;
                return;
            }
            if (byte == 'O') {
                state_ = State::kSs3;
                return;
            }
            // Not a sequence: the ESC key, then whatever came after it.
            keys_.push_back(kEsc);
            state_ = State::kGround;
            // A second ESC starts a new sequence here, so ESC ESC [ A yields one ESC key.
            Ground(byte);
            return;
        case State::kCsi:
            // Tested before IsFinal, since '[' (0x5B) is itself a final byte and would end ESC [ [
            // A early, leaving A as a key.
            if (parameters_ == 0 && byte == '[') {
                state_ = State::kLinuxKey;
                return;
            }
            // rxvt ends its shifted keys with '$', elsewhere not a final byte.
            if (IsFinal(byte) || (byte == '$' && parameters_ > 0)) {
                state_ = State::kGround;
                return;
            }
            if (IsParameter(byte)) {
                ++parameters_;
                return;
            }
            break;
        case State::kLinuxKey:
            if (IsFinal(byte)) {
                state_ = State::kGround;
                return;
            }
            break;
        case State::kSs3:
            if (IsFinal(byte)) {
                state_ = State::kGround;
                return;
            }
            if (IsParameter(byte)) return;
            break;
    }
    // A byte that cannot go on with the sequence: the sequence is dropped, the byte counts.
    state_ = State::kGround;
    Ground(byte);
}

int CallerKeyFilter::Next(int64_t nowMs) {
    Settle(nowMs);
    if (keys_.empty()) return -1;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

void CallerKeyFilter::Settle(int64_t nowMs) {
    if (state_ == State::kGround || nowMs - lastFeedMs_ < kPartialPauseMs) return;
    // A lone ESC was the key itself; other unfinished sequences are dropped.
    if (state_ == State::kEscape) keys_.push_back(kEsc);
    state_ = State::kGround;
}

void CallerKeyFilter::Ground(uint8_t byte) {
    if (byte == kEsc) {
        state_ = State::kEscape;
        return;
    }
    keys_.push_back(byte);
}

}  // namespace zorvane
