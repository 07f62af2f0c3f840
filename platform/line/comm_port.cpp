#include "platform/line/comm_port.h"

#include <utility>

#include "platform/os/signals.h"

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
    parked_.reset();
    receivedCount_ = 0;
    lineDown_ = false;
}

void CommPort::PortCloseForReopen() {
    if (backend_ != nullptr) backend_->KeepModesOnClose();
    std::unique_ptr<LineBackend> line = std::move(backend_);
    PortClose();
    parked_ = std::move(line);
}

void CommPort::PurgeInput() {
    if (backend_ == nullptr) return;
    Pump();
    receivedCount_ = 0;
}

int16_t CommPort::CharsWaiting() {
    if (backend_ == nullptr) return 0;
    Pump();
    if (!LineUp()) {
        NoteHangup();
        return 0;
    }
    return static_cast<int16_t>(receivedCount_);
}

int16_t CommPort::ReadChar() {
    if (backend_ == nullptr) return 0;
    if (receivedCount_ == 0) Pump();
    if (receivedCount_ == 0) return 0;
    const uint8_t byte = received_[receivedStart_];
    receivedStart_ = (receivedStart_ + 1) % kReceiveBufferBytes;
    --receivedCount_;
    return byte;
}

int16_t CommPort::CarrierLost() {
    if (backend_ == nullptr) return 0;
    return LineUp() ? 0 : 1;
}

bool CommPort::HangupNoticed() {
    if (HangupSignalled()) return true;
    // A closed line is only asked, never read: what the caller typed stays for the next line.
    if (backend_ == nullptr) return parked_ != nullptr && !parked_->CarrierDetected();
    Pump();
    if (LineUp()) return false;
    NoteHangup();
    return true;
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

std::string CommPort::Describe() const {
    return backend_ ? backend_->Describe() : std::string();
}

int CommPort::InputDescriptor() const {
    // A line that has hung up stays readable (end of file) and would wake every wait at once.
    if (backend_ == nullptr || lineDown_) return -1;
    return backend_->InputDescriptor();
}

int CommPort::CarrierPollMs() const {
    if (backend_ != nullptr) return lineDown_ ? 0 : backend_->CarrierPollMs();
    return parked_ != nullptr ? kParkedLinePollMs : 0;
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
    arrived_.clear();
    if (!backend_->Receive(arrived_)) lineDown_ = true;
    for (const char c : arrived_) {
        if (receivedCount_ == kReceiveBufferBytes) break;  // an overrun: the rest is dropped
        received_[(receivedStart_ + receivedCount_) % kReceiveBufferBytes] =
            static_cast<uint8_t>(c);
        ++receivedCount_;
    }
}

bool CommPort::LineUp() {
    if (backend_ == nullptr || lineDown_) return false;
    return !HangupSignalled() && backend_->CarrierDetected();
}

}  // namespace zorvane
