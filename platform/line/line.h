#pragma once
// The caller's line: one backend per kind of connection (the BBS's stream, a serial device, an
// in-memory line for tests). The serial kit's operations sit on top of it (comm_port.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zorvane {

class LineBackend {
  public:
    virtual ~LineBackend() = default;
    /// Appends the bytes that have already arrived to `out`; never blocks. Returns false once
    /// the line has hung up (end of file, a read error, a hang-up reported by the system).
    virtual bool Receive(std::string& out) = 0;
    /// Sends every byte in order. Returns false when the caller has hung up: a failed write
    /// (broken pipe, reset, I/O error) or a caller that has not taken output for 60 seconds.
    virtual bool Send(std::string_view bytes) = 0;
    /// False once carrier is known to be down (DCD low where the device has modem lines).
    virtual bool CarrierDetected() = 0;
    /// Drives DTR where the device has it; does nothing elsewhere.
    virtual void SetDtr(bool on) = 0;
    /// The descriptor to wait on for input, or -1 when there is none.
    virtual int InputDescriptor() const = 0;
    /// How often a wait must wake to ask CarrierDetected, in milliseconds, for a line whose
    /// carrier loss shows in no descriptor; 0 when a hang-up wakes a wait on InputDescriptor.
    virtual int CarrierPollMs() const { return 0; }
    /// Which device or stream this is, for messages ("standard input", "/dev/ttyS0").
    virtual std::string Describe() const = 0;
    /// The line is closed only to be opened again (the idle refresh): its destruction leaves a
    /// terminal in the door's modes, so the caller's keys neither echo nor become signals
    /// meanwhile. The BBS's modes come back when the line opened next is closed for good.
    virtual void KeepModesOnClose() {}
};

/// A layer over another line that changes only the bytes (telnet, UTF-8): everything about the
/// connection itself is the inner line's, so a layer never hides a device's carrier, modes or
/// name. Layers override Receive and Send and pass the rest through.
class LineLayer : public LineBackend {
  public:
    explicit LineLayer(std::unique_ptr<LineBackend> inner) : inner_(std::move(inner)) {}
    bool CarrierDetected() override { return inner_->CarrierDetected(); }
    void SetDtr(bool on) override { inner_->SetDtr(on); }
    int InputDescriptor() const override { return inner_->InputDescriptor(); }
    int CarrierPollMs() const override { return inner_->CarrierPollMs(); }
    std::string Describe() const override { return inner_->Describe(); }
    void KeepModesOnClose() override { inner_->KeepModesOnClose(); }

  protected:
    LineBackend& Inner() { return *inner_; }

  private:
    std::unique_ptr<LineBackend> inner_;
};

/// How long a caller may leave output untaken before the line counts as hung up.
inline constexpr int kStalledOutputMs = 60000;

/// What the door asked of the port; the factory picks the backend from it.
struct PortRequest {
    int16_t port = 0;         ///< 1..15, COM1 to COM15
    int32_t speed = 0;        ///< 0 keeps the speed the BBS set
    int16_t flowControl = 0;  ///< 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both
    bool fossil = false;      ///< true: the BBS's stream (standard I/O or ZORVANE_FD)
    /// With `fossil`, where the BBS said the caller is (DOOR32.SYS names it): above 2, a
    /// descriptor it left open, used both ways; 0 to 2, standard input and output; -1, nowhere
    /// in particular: ZORVANE_FD when set, else standard input and output.
    int inheritedDescriptor = -1;
    bool utf8 = false;  ///< "/UTF8": the caller's terminal reads and types UTF-8
};

/// Opens the backend for `request`; on failure returns null and puts the device's name and the
/// system's reason into `error`.
using LineOpener = std::unique_ptr<LineBackend> (*)(const PortRequest& request, std::string& error);

/// The product's opener: the BBS's stream for FOSSIL (the descriptor or the standard streams the
/// request names, else ZORVANE_FD when set, else standard input and output), else the serial
/// device of the port (ZORVANE_COM<n>, else /dev/ttyS<n-1>). A TCP socket speaks telnet
/// (telnet_line.h); a UTF-8 line (`utf8`, or ZORVANE_CHARSET naming UTF-8) is translated from
/// and to CP437 (utf8_line.h).
std::unique_ptr<LineBackend> OpenSystemLine(const PortRequest& request, std::string& error);

/// True when `fd` is a TCP socket (IPv4 or IPv6), whose caller speaks telnet.
bool IsInternetSocket(int fd);
/// True when a ZORVANE_CHARSET value names UTF-8: "utf-8" or "utf8", in any case.
bool NamesUtf8(const char* charset);

}  // namespace zorvane
