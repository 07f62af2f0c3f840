#include "platform/comm_port.h"

#include <algorithm>
#include <utility>

#include "platform/signals.h"

namespace zorvane {
namespace {

// The answer a FOSSIL driver gives when it is present and the port works.
constexpr int16_t kFossilPresent = 6484;
// Output goes to the line in pieces so a carrier drop stops a long text part-way.
constexpr size_t kSendPiece = 512;

}  // namespace

CommPort::CommPort(Opener opener) : opener_(std::move(opener)) {}

CommPort::~CommPort() = default;

void CommPort::PortOpen(int16_t port, int16_t& irqOrAnswer, int16_t /*parity*/,
                        int16_t /*stopBits*/, int32_t speed, int16_t flowControl, int16_t fossil) {
    // The old line goes first: a terminal must get its own modes back before the new line
    // saves them as the ones to restore.
    PortClose();
    PortRequest request;
    request.port = port;
    request.speed = speed;
    request.flowControl = flowControl;
    request.fossil = fossil != 0;
    request.inheritedDescriptor = inheritedDescriptor_;
    request.utf8 = utf8Line_;

    std::string error;
    backend_ = opener_(request, error);
    lineDown_ = false;
    if (backend_ == nullptr) {
        openError_ = error.empty() ? "COM" + std::to_string(port) + ": cannot be opened" : error;
        NoteHangup();
    } else {
        openError_.clear();
    }
    if (request.fossil) irqOrAnswer = LineUp() ? kFossilPresent : 0;
}

void CommPort::PortClose() {
    backend_.reset();
    received_.clear();
    lineDown_ = false;
}

void CommPort::PurgeInput() {
    if (backend_ == nullptr) return;
    Pump();
    received_.clear();
}

int16_t CommPort::CharsWaiting() {
    if (backend_ == nullptr) return 0;
    Pump();
    if (!LineUp()) {
        NoteHangup();
        return 0;
    }
    return static_cast<int16_t>(std::min<size_t>(received_.size(), INT16_MAX));
}

int16_t CommPort::ReadChar() {
    if (backend_ == nullptr) return 0;
    if (received_.empty()) Pump();
    if (received_.empty()) return 0;
    uint8_t byte = received_.front();
    received_.pop_front();
    return byte;
}

int16_t CommPort::CarrierLost() {
    if (backend_ == nullptr) return 0;
    return LineUp() ? 0 : 1;
}

void CommPort::SetDtr(int16_t on) {
    if (backend_ != nullptr) backend_->SetDtr(on != 0);
}

void CommPort::SendString(std::string_view text) {
    if (backend_ == nullptr) return;
    for (size_t at = 0; at < text.size(); at += kSendPiece) {
        if (!LineUp() || !backend_->Send(text.substr(at, kSendPiece))) {
            lineDown_ = true;
            NoteHangup();
            return;
        }
    }
}

std::string CommPort::Describe() const { return backend_ ? backend_->Describe() : std::string(); }

int CommPort::InputDescriptor() const {
    // A line that has hung up stays readable (end of file) and would wake every wait at once.
    if (backend_ == nullptr || lineDown_) return -1;
    return backend_->InputDescriptor();
}

bool CommPort::TakeCarrierLoss() {
    if (!CarrierLossPending()) return false;
    lossServed_ = true;
    return true;
}

void CommPort::NoteHangup() {
    lossReported_ = true;
}

void CommPort::Pump() {
    if (lineDown_) return;
    std::string arrived;
    if (!backend_->Receive(arrived)) lineDown_ = true;
    received_.insert(received_.end(), arrived.begin(), arrived.end());
}

bool CommPort::LineUp() {
    if (backend_ == nullptr || lineDown_) return false;
    return !HangupSignalled() && backend_->CarrierDetected();
}

}  // namespace zorvane
