/*
 * Simulates a connection in memory: test and line share one state object, where fed bytes wait for
 * Receive and sent bytes collect. A hang-up fails both directions, while lost carrier alone leaves
 * them working. Optional countdowns spent by Send cut off output or drop carrier.
 */
#include "platform/line/memory_line.h"

#include <algorithm>
#include <utility>

namespace zorvane {

void MemoryLineState::HangUp() {
    hungUp_ = true;
    carrier_ = false;
}

MemoryLine::MemoryLine(std::shared_ptr<MemoryLineState> state) : state_(std::move(state)) {
    ++state_->openLines_;
}

MemoryLine::~MemoryLine() {
    --state_->openLines_;
}

bool MemoryLine::Receive(std::string& out) {
    if (state_->hungUp_) return false;
    out += state_->input_;
    state_->input_.clear();
    return true;
}

bool MemoryLine::Send(std::string_view bytes) {
    MemoryLineState& s = *state_;
    if (s.hungUp_) return false;
    size_t taken = bytes.size();
    if (s.writeAllowance_) {
        // With 3 left, a 5-byte send records 3 and returns false; the allowance stays at 0 until
        // the test changes it.
        taken = std::min(taken, *s.writeAllowance_);
        *s.writeAllowance_ -= taken;
    }
    s.sent_ += bytes.substr(0, taken);
    if (s.carrierAllowance_) {
        // With 10 left, taking 4 leaves 6; taking 6 more drops carrier and clears the countdown,
        // so carrier raised again stays up.
        if (taken >= *s.carrierAllowance_) {
            s.carrier_ = false;
            s.carrierAllowance_.reset();
        } else {
            *s.carrierAllowance_ -= taken;
        }
    }
    return taken == bytes.size();
}

bool MemoryLine::CarrierDetected() {
    return state_->carrier_ && !state_->hungUp_;
}

void MemoryLine::SetDtr(bool on) {
    state_->dtr_ = on;
    state_->dtrChanges_.push_back(on);
}

CommPort::Opener MemoryLineOpener(std::shared_ptr<MemoryLineState> state) {
    return [state](const PortRequest& request, std::string& error) -> std::unique_ptr<LineBackend> {
        state->lastRequest_ = request;
        if (state->openFailure_) {
            error = *state->openFailure_;
            return nullptr;
        }
        ++state->opens_;
        return std::make_unique<MemoryLine>(state);
    };
}

}  // namespace zorvane
