#include "platform/line/caller_key_filter.h"

#include <string_view>

namespace zorvane {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr std::string_view kRipLetters = "RIPSCRIP";
constexpr int kRipDigitsMost = 6;  ///< version, vendor and sub-version, two digits each

bool IsParameter(uint8_t b) {
    return b >= 0x20 && b <= 0x3F;  // parameters and intermediates
}
bool IsFinal(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}
bool IsPrintable(uint8_t b) {
    return b >= 0x20 && b <= 0x7E;
}
bool IsDigit(uint8_t b) {
    return b >= '0' && b <= '9';
}
uint8_t Upper(uint8_t b) {
    return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 'a' + 'A') : b;
}
/// The letters a terminal ends ESC O with for its cursor keys, Home, End and F1-F4: a caller
/// typing O and then another letter after pressing ESC is not taken for one.
bool IsLateSs3Final(uint8_t b) {
    return (b >= 'A' && b <= 'D') || b == 'F' || b == 'H' || (b >= 'P' && b <= 'S');
}

}  // namespace

void CallerKeyFilter::Feed(uint8_t byte, int64_t nowMs) {
    Settle(nowMs);
    lastFeedMs_ = nowMs;
    switch (state_) {
        case State::kGround:
            Ground(byte, nowMs);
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
            state_ = State::kGround;
            // Alt and a key: no answer to any prompt.
            if (IsPrintable(byte)) return;
            // Not a sequence: the ESC key, then whatever came after it.
            keys_.push_back(kEsc);
            Ground(byte, nowMs);
            return;
        case State::kCsi:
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
        case State::kLateSs3:
            state_ = State::kGround;
            if (IsLateSs3Final(byte)) return;
            keys_.push_back('O');  // the caller typed it
            Ground(byte, nowMs);
            return;
        case State::kRipLetters:
            if (Upper(byte) == static_cast<uint8_t>(kRipLetters[held_.size()])) {
                held_ += static_cast<char>(byte);
                if (held_.size() < kRipLetters.size()) return;
                held_.clear();
                ripAnswerMs_ = nowMs;
                watchRip_ = false;
                ripDigits_ = 0;
                state_ = State::kRipDigits;
                return;
            }
            ReleaseHeld();
            state_ = State::kGround;
            Ground(byte, nowMs);
            return;
        case State::kRipDigits:
            if (IsDigit(byte) && ripDigits_ < kRipDigitsMost) {
                if (++ripDigits_ == kRipDigitsMost) state_ = State::kGround;
                return;
            }
            break;
    }
    // A byte that cannot go on with the sequence: the sequence is dropped, the byte counts.
    state_ = State::kGround;
    Ground(byte, nowMs);
}

int CallerKeyFilter::Next(int64_t nowMs) {
    Settle(nowMs);
    if (keys_.empty()) return -1;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

int64_t CallerKeyFilter::PendingUntilMs() const {
    switch (state_) {
        case State::kEscape:
        case State::kRipLetters:
        case State::kRipDigits:
            return lastFeedMs_ + kPartialPauseMs;
        default:
            return escapeMs_ + kLateTailMs;
    }
}

std::optional<int64_t> CallerKeyFilter::TakeRipAnswer() {
    const std::optional<int64_t> found = ripAnswerMs_;
    ripAnswerMs_.reset();
    return found;
}

void CallerKeyFilter::Settle(int64_t nowMs) {
    if (state_ == State::kGround || nowMs < PendingUntilMs()) return;
    if (state_ == State::kEscape) {
        keys_.push_back(kEsc);
        afterEscapeKey_ = true;
    }
    if (state_ == State::kLateSs3) keys_.push_back('O');
    if (state_ == State::kRipLetters) ReleaseHeld();
    state_ = State::kGround;
}

void CallerKeyFilter::Ground(uint8_t byte, int64_t nowMs) {
    const bool lateTail = afterEscapeKey_ && nowMs - escapeMs_ < kLateTailMs;
    afterEscapeKey_ = false;
    if (lateTail && byte == '[') {
        state_ = State::kCsi;
        parameters_ = 0;
        return;
    }
    if (lateTail && byte == 'O') {
        state_ = State::kLateSs3;
        return;
    }
    if (byte == kEsc) {
        state_ = State::kEscape;
        escapeMs_ = nowMs;
        return;
    }
    if (watchRip_ && Upper(byte) == static_cast<uint8_t>(kRipLetters[0])) {
        held_.assign(1, static_cast<char>(byte));
        state_ = State::kRipLetters;
        return;
    }
    keys_.push_back(byte);
}

void CallerKeyFilter::ReleaseHeld() {
    for (char c : held_) keys_.push_back(static_cast<uint8_t>(c));
    held_.clear();
}

}  // namespace zorvane
