#include "platform/line/serial_line.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

#include "platform/line/stream_line.h"
#include "platform/os/terminal_modes.h"

namespace zorvane {
namespace {

struct Rate {
    int32_t bitsPerSecond;
    speed_t code;
};
constexpr Rate kRates[] = {
    {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},
    {38400, B38400},     {57600, B57600},     {115200, B115200},   {230400, B230400},
    {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
};

// Drop files often carry the modem's connect rate (28800, 33600) rather than the port's; such
// a rate has no port setting, so the speed the BBS set stays.
void ApplySpeed(termios& modes, int32_t speed) {
    for (const Rate& rate : kRates) {
        if (rate.bitsPerSecond != speed) continue;
        cfsetispeed(&modes, rate.code);
        cfsetospeed(&modes, rate.code);
        return;
    }
}

termios SerialModes(const termios& saved, const PortRequest& request) {
    termios modes = line_io::RawModes(saved);
    modes.c_cflag |= CLOCAL;    // the kernel ignores DCD: the door watches it via TIOCMGET,
                                // so neither open nor reads wait for or fail on carrier
    modes.c_cflag &= ~HUPCL;    // closing must not drop DTR: the door reopens the port
                                // during a session; only SetDtr(false) hangs up
    modes.c_cflag &= ~CRTSCTS;  // hardware flow control only when asked for, below
    modes.c_iflag &= ~(IXON | IXOFF);
    if (request.flowControl & 1) {
        modes.c_iflag |= IXON |  // the caller's XOFF/XON pause and resume our output
                         IXOFF;  // we send XOFF/XON when our input buffer fills
    }
    if (request.flowControl & 2) {
        modes.c_cflag |= CRTSCTS;  // RTS/CTS hardware handshake
    }
    if (request.speed != 0) ApplySpeed(modes, request.speed);
    return modes;
}

std::string Failure(const std::string& path, int error) {
    return path + ": " + strerror(error);
}

}  // namespace

std::string SerialLine::DevicePath(int port) {
    std::string name = "ZORVANE_COM" + std::to_string(port);
    const char* path = getenv(name.c_str());
    if (path != nullptr && *path != '\0') return path;
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::unique_ptr<SerialLine> SerialLine::Open(const PortRequest& request, std::string& error,
                                             int stallLimitMs) {
    if (request.port < 1) {
        error = "COM" + std::to_string(request.port) + ": no such port";
        return nullptr;
    }
    std::string path = DevicePath(request.port);
    // O_NOCTTY: the caller's line must never become the door's controlling terminal (a hang-up
    // would then be a signal). O_NONBLOCK: open does not wait for carrier.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = Failure(path, errno);
        return nullptr;
    }
    termios current{};
    if (::tcgetattr(fd, &current) != 0) {
        error = Failure(path, errno);
        ::close(fd);
        return nullptr;
    }
    // The BBS's modes, also when the idle refresh reopens a device the door left raw.
    const termios saved = OriginalModes(fd, current);
    termios modes = SerialModes(saved, request);
    if (::tcsetattr(fd, TCSANOW, &modes) != 0) {
        error = Failure(path, errno);
        PutBackOriginalModes(fd, HUPCL);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SerialLine>(new SerialLine(fd, std::move(path), stallLimitMs));
}

SerialLine::SerialLine(int fd, std::string path, int stallLimitMs)
    : fd_(fd), path_(std::move(path)), stallLimitMs_(stallLimitMs) {
    int bits = 0;
    modemLines_ = ModemStatus(bits);
}

SerialLine::~SerialLine() {
    // Output still queued for a caller who is gone would only make close() wait for it.
    if (hungUp_) ::tcflush(fd_, TCOFLUSH);
    // Closed to be opened again: the device stays raw, so nothing the caller types meanwhile
    // is echoed or turned into a signal.
    if (keepModes_) {
        LeaveModesWithDevice(fd_);
    } else {
        // The BBS's modes come back, but without HUPCL: were this the device's last close,
        // HUPCL would drop DTR and hang up a caller the door still serves after reopening.
        PutBackOriginalModes(fd_, HUPCL);
    }
    ::close(fd_);
}

bool SerialLine::ModemStatus(int& bits) const {
    return ::ioctl(fd_, TIOCMGET, &bits) == 0;
}

bool SerialLine::Receive(std::string& out) {
    if (hungUp_) return false;
    if (!line_io::ReadArrived(fd_, true, out)) hungUp_ = true;
    return !hungUp_;
}

bool SerialLine::Send(std::string_view bytes) {
    if (hungUp_) return false;
    if (!line_io::WriteAll(fd_, false, bytes, stallLimitMs_)) hungUp_ = true;
    return !hungUp_;
}

bool SerialLine::CarrierDetected() {
    if (hungUp_) return false;
    if (modemLines_) {
        int bits = 0;
        // A device that stops answering (unplugged USB adapter) has lost the caller too.
        if (!ModemStatus(bits)) hungUp_ = true;
        return !hungUp_ && (bits & TIOCM_CD) != 0;
    }
    // No modem lines (a pty): the carrier holds until the other side hangs up.
    if (line_io::ReportsHangup(fd_)) hungUp_ = true;
    return !hungUp_;
}

void SerialLine::SetDtr(bool on) {
    if (!modemLines_) return;
    int bits = TIOCM_DTR;
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits);
}

}  // namespace zorvane
