#pragma once
// The serial kit the door talks through: the operations the door relies on, over whichever
// line backend is open, with the carrier-loss event as a pending flag served between steps.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/line/line.h"

namespace zorvane {

class CommPort {
  public:
    /// Bytes the receive buffer holds, as a serial driver's does: what arrives while it is full
    /// is read from the line and dropped, so a caller who floods the line costs no memory.
    static constexpr size_t kReceiveBufferBytes = 4096;

    using Opener = std::function<std::unique_ptr<LineBackend>(const PortRequest&, std::string&)>;
    /// `opener` makes the backend when the door opens the port (OpenSystemLine in the product).
    explicit CommPort(Opener opener);
    ~CommPort();

    /// Opens the port. With `fossil` 1 the by-reference value receives 6484 when the stream is
    /// open and can carry bytes, else 0; otherwise it is the IRQ and is left alone. A line that
    /// cannot be opened leaves the port closed, keeps the reason in OpenError() and raises the
    /// carrier-loss event (so the session ends as on a hang-up). An open port is closed first,
    /// so the new line finds the device as the BBS left it.
    void PortOpen(int16_t port, int16_t& irqOrAnswer, int16_t parity, int16_t stopBits,
                  int32_t speed, int16_t flowControl, int16_t fossil);
    /// From now on every open of the BBS's stream (`fossil` 1) asks for `fd` as where the caller
    /// is (PortRequest::inheritedDescriptor): above 2 a descriptor the BBS left open, 0 to 2
    /// standard input and output; -1 goes back to ZORVANE_FD, else standard input and output.
    void UseInheritedDescriptor(int fd) { inheritedDescriptor_ = fd; }
    /// Releases the line (the backend restores any terminal modes it changed) and forgets the
    /// bytes received.
    void PortClose();
    /// PortClose for a port about to be opened again (the idle refresh): a terminal keeps the
    /// door's raw modes meanwhile; the BBS's come back only when the port is closed for good.
    /// The line is kept aside, unused, until the next PortOpen, so HangupNoticed still sees a
    /// caller who hangs up while the port is closed.
    void PortCloseForReopen();
    /// Discards everything received so far.
    void PurgeInput();
    /// Non-zero when a received byte can be read; on a hang-up raises the event and gives 0.
    int16_t CharsWaiting();
    /// The next received byte (0 to 255), 0 when nothing is waiting.
    int16_t ReadChar();
    /// Non-zero when carrier is down, the line hung up or the BBS signalled a hang-up (0 when
    /// no port is open). Only asks: the event is raised by CharsWaiting and SendString.
    int16_t CarrierLost();
    /// True when a pause must end: the open line reports a hang-up now (bytes that arrived are
    /// taken into the buffer first, not consumed) or the BBS has signalled one.
    bool HangupNoticed();
    /// DTR follows `on` (0 drop, non-zero raise).
    void SetDtr(int16_t on);
    /// Sends the bytes in order; nothing happens when no port is open; on a hang-up sending
    /// stops and the event is raised.
    void SendString(std::string_view text);

    /// Every line opened from now on is a UTF-8 line ("/UTF8"): the caller's terminal reads and
    /// types UTF-8, the door goes on speaking CP437.
    void SetUtf8Line(bool on) { utf8Line_ = on; }

    bool IsOpen() const { return backend_ != nullptr; }
    /// Which device or stream the open line is ("/dev/ttyS0"); empty when no port is open.
    std::string Describe() const;
    /// Descriptor to wait on for the caller's bytes, or -1.
    int InputDescriptor() const;
    /// How often a wait must wake to ask after the carrier (0: a hang-up wakes a wait on
    /// InputDescriptor, or no line is open): the open line's need, or a quarter second while
    /// a line is put aside, as its descriptor is not waited on.
    int CarrierPollMs() const;
    static constexpr int kParkedLinePollMs = 250;
    /// Why the last PortOpen failed ("/dev/ttyS1: No such file or directory"); empty otherwise.
    const std::string& OpenError() const { return openError_; }

    /// The carrier-loss event: installed and enabled by the door, disabled around a port
    /// refresh and before a hang-up.
    void EnableCarrierEvent(bool enabled) { eventEnabled_ = enabled; }
    bool CarrierEventEnabled() const { return eventEnabled_; }
    /// True once, when the loss is pending and the event enabled; later calls give false, so
    /// the loss is served once however often the line reports it (for the port's lifetime,
    /// across reopens: a session ends once).
    bool TakeCarrierLoss();
    /// True when the line has reported a loss (served or not).
    bool LossReported() const { return lossReported_; }
    /// True while a loss waits to be served: the next TakeCarrierLoss gives true.
    bool CarrierLossPending() const { return lossReported_ && !lossServed_ && eventEnabled_; }

  private:
    void NoteHangup();
    void Pump();  ///< moves arrived bytes into the buffer, noting a hang-up
    /// True while a port is open and neither the line, its carrier nor the BBS says hang-up.
    bool LineUp();
    Opener opener_;
    int inheritedDescriptor_ = -1;
    std::unique_ptr<LineBackend> backend_;
    std::unique_ptr<LineBackend> parked_;  ///< the line PortCloseForReopen closed
    /// The receive buffer, a ring of `receivedCount_` bytes from `receivedStart_`.
    std::array<uint8_t, kReceiveBufferBytes> received_{};
    size_t receivedStart_ = 0;
    size_t receivedCount_ = 0;
    std::string arrived_;  ///< what one Receive brought, kept to reuse its storage
    std::string openError_;
    bool lineDown_ = false;  ///< the open backend has reported a hang-up
    bool utf8Line_ = false;
    bool eventEnabled_ = false;
    bool lossReported_ = false;
    bool lossServed_ = false;
};

}  // namespace zorvane
