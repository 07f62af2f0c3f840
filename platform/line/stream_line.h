#pragma once
// The BBS's stream: the caller's bytes on standard input and output, or on one inherited
// descriptor (a socket or a terminal) named by ZORVANE_FD. Also the descriptor reading and
// writing rules that every system line follows.
#include <fcntl.h>
#include <termios.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line/line.h"

namespace zorvane {

/// Reading and writing a caller's descriptor: never blocking on input, every byte out in
/// order, a hang-up recognised however the system reports it.
namespace line_io {

/// Appends what has arrived on the non-blocking `fd` to `out`. False on a hang-up: end of
/// file, a read error (EIO from a terminal whose other side closed), or poll reporting the
/// descriptor hung up with nothing left to read. On a `terminal` in raw mode (VMIN 0) a read
/// with nothing waiting gives 0 as well, so there only poll tells a hang-up.
bool ReadArrived(int fd, bool terminal, std::string& out);
/// True when poll reports `fd` hung up (POLLHUP with nothing to read, POLLERR, POLLNVAL).
bool ReportsHangup(int fd);
/// Writes every byte of `bytes` to the non-blocking `fd`, waiting in poll while the caller's
/// buffer is full. False when a write fails (broken pipe, reset, I/O error), when the caller
/// takes nothing for `stallLimitMs`, or when the BBS has signalled a hang-up. `socket` sends
/// with MSG_NOSIGNAL so a closed peer is a failed write even where SIGPIPE is not ignored.
bool WriteAll(int fd, bool socket, std::string_view bytes, int stallLimitMs);
/// True when `fd` is a socket.
bool IsSocket(int fd);
/// Raw 8-bit modes derived from `modes`, as both system lines use them.
termios RawModes(const termios& modes);

}  // namespace line_io

class StreamLine final : public LineBackend {
  public:
    /// Uses `readFd` for input and `writeFd` for output (the same number for a socket or a
    /// terminal). The descriptors are not closed: the door may reopen the port later. Both are
    /// made non-blocking and a terminal is put in raw 8-bit mode until the line is destroyed.
    StreamLine(int readFd, int writeFd, std::string description,
               int stallLimitMs = kStalledOutputMs);
    /// Puts the descriptors' flags back, and the terminal modes the BBS gave (kept per device,
    /// platform/terminal_modes.h) unless KeepModesOnClose was asked.
    ~StreamLine() override;
    StreamLine(const StreamLine&) = delete;
    StreamLine& operator=(const StreamLine&) = delete;

    /// The stream the BBS gave the door: the descriptor in ZORVANE_FD when it is set (and not
    /// empty), else standard input and output. Null with `error` set when ZORVANE_FD is not a
    /// descriptor number or names no open descriptor, or standard input or output is closed.
    /// The descriptor must not be /dev/null either (nobody is on it).
    static std::unique_ptr<StreamLine> OpenFromEnvironment(std::string& error,
                                                           int stallLimitMs = kStalledOutputMs);

    /// Standard input and output, whatever ZORVANE_FD says. Null with `error` set when either is
    /// closed.
    static std::unique_ptr<StreamLine> OpenStandardStreams(std::string& error,
                                                           int stallLimitMs = kStalledOutputMs);
    /// The descriptor `fd` the BBS left open for the caller, used both ways. Null with `error`
    /// naming it when it is not open, or is neither a socket, a terminal nor a pipe (a file or a
    /// directory cannot carry a caller).
    static std::unique_ptr<StreamLine> OpenInherited(int fd, std::string& error,
                                                     int stallLimitMs = kStalledOutputMs);

    bool Receive(std::string& out) override;
    bool Send(std::string_view bytes) override;
    bool CarrierDetected() override;
    void SetDtr(bool) override {}
    void KeepModesOnClose() override { keepModes_ = true; }
    int InputDescriptor() const override { return readFd_; }
    std::string Describe() const override { return description_; }

    /// True when the stream is a terminal that was put in raw mode.
    bool RawTerminal() const { return terminals_[0].fd >= 0; }

  private:
    struct SavedDescriptor {
        int fd = -1;
        int flags = 0;
    };
    struct SavedTerminal {
        int fd = -1;
        termios modes{};
    };
    void TakeOverTerminals();
    void RestoreTerminals();

    int readFd_;
    int writeFd_;
    std::string description_;
    int stallLimitMs_;
    bool writeSocket_;
    bool readTerminal_;
    bool hungUp_ = false;
    bool keepModes_ = false;
    SavedDescriptor flags_[2];
    SavedTerminal terminals_[2];
};

/// The BBS's stream put in raw mode the moment the door starts, before it reads anything: a
/// Ctrl-C the caller types while the door starts up is a key, not a signal. The terminals among
/// `fds` stay raw for the whole run (the lines opened on them later keep them so) and get the
/// BBS's modes back at the latest when this ends.
class RawCallerTerminals {
  public:
    explicit RawCallerTerminals(const std::vector<int>& fds);
    ~RawCallerTerminals();
    RawCallerTerminals(const RawCallerTerminals&) = delete;
    RawCallerTerminals& operator=(const RawCallerTerminals&) = delete;

  private:
    std::vector<int> fds_;
};

}  // namespace zorvane
