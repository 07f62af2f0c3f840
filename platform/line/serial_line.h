#pragma once
// A serial device: the caller on a modem or a null-modem cable (or a pty standing in for one).
#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/line/line.h"

namespace zorvane {

class SerialLine final : public LineBackend {
  public:
    /// The device of port `port`: the path in ZORVANE_COM<port> when set (and not empty),
    /// else /dev/ttyS<port-1>.
    static std::string DevicePath(int port);
    /// Opens the device of `request.port` in raw 8-bit mode with the flow control asked for and
    /// the speed asked for (0, or a rate a serial port does not have, keeps the BBS's speed).
    /// Null with `error` = "<device>: <reason>" when it cannot be opened or is no terminal.
    static std::unique_ptr<SerialLine> Open(const PortRequest& request, std::string& error,
                                            int stallLimitMs = kStalledOutputMs);
    /// Puts the device's modes back (except HUPCL, see the source) unless KeepModesOnClose was
    /// asked, and closes it; DTR stays.
    ~SerialLine() override;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    bool Receive(std::string& out) override;
    bool Send(std::string_view bytes) override;
    /// DCD where the device reports modem lines; elsewhere up until the other side hangs up.
    bool CarrierDetected() override;
    void SetDtr(bool on) override;
    void KeepModesOnClose() override { keepModes_ = true; }
    int InputDescriptor() const override { return fd_; }
    /// The door keeps CLOCAL on, so a DCD drop wakes no wait: a device with modem lines is
    /// asked once a second. A pty's hang-up shows on its descriptor.
    int CarrierPollMs() const override { return modemLines_ ? kCarrierPollMs : 0; }
    std::string Describe() const override { return path_; }

    /// True when the device reports modem lines (DCD, DTR); a pty does not.
    bool HasModemLines() const { return modemLines_; }

    static constexpr int kCarrierPollMs = 1000;

  private:
    SerialLine(int fd, std::string path, int stallLimitMs);
    bool ModemStatus(int& bits) const;

    int fd_;
    std::string path_;
    int stallLimitMs_;
    bool modemLines_ = false;
    bool hungUp_ = false;
    bool keepModes_ = false;
};

}  // namespace zorvane
