#pragma once
// The SysOp's terminal: the process's controlling terminal when it is not the caller's line.
// Raw mode for the session, put back on every way out; draws console frames as the difference
// from the last frame; hands the keys it reads to a KeyDecoder.
#include <memory>
#include <string>
#include <vector>

#include "platform/console_model.h"
#include "platform/keyboard.h"

namespace zorvane {

class Clock;

class SysopTerminal {
public:
    /// Opens the controlling terminal (/dev/tty) unless it is one of the caller's descriptors
    /// (same device); null when there is none or it is the caller's line.
    static std::unique_ptr<SysopTerminal> OpenControlling(const std::vector<int>& callerFds);
    /// Takes over an open terminal descriptor (tests use one end of a pty). Not owned when
    /// `owned` is false.
    SysopTerminal(int fd, bool owned);
    /// Puts the terminal's modes, colours and cursor back.
    ~SysopTerminal();
    SysopTerminal(const SysopTerminal&) = delete;
    SysopTerminal& operator=(const SysopTerminal&) = delete;

    int Fd() const { return fd_; }
    /// Draws `model`: only the cells that differ from the last drawn frame (all on the first
    /// call or after Invalidate), colours as the 16 ANSI colours, CP437 as UTF-8 when the
    /// locale is UTF-8, then the cursor. What does not fit a smaller terminal is left out.
    void Draw(const ConsoleModel& model);
    /// Forgets the last frame so the next Draw redraws everything.
    void Invalidate();
    /// Sounds the terminal's bell.
    void Bell();
    /// Reads the bytes that have arrived, without waiting.
    std::string ReadAvailable();
    /// Leaves raw mode for the SysOp's shell (normal modes, cleared screen) and comes back.
    void Suspend();
    void Resume();

private:
    int fd_;
    bool owned_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The local keyboard read from the SysOp terminal through a KeyDecoder.
class TerminalKeyboard final : public LocalKeyboard {
public:
    TerminalKeyboard(SysopTerminal& terminal, Clock& clock);
    int ReadKey() override;
    int InputDescriptor() const override;

private:
    SysopTerminal& terminal_;
    Clock& clock_;
    KeyDecoder decoder_;
};

}  // namespace zorvane
