#pragma once
// The SysOp's terminal: the process's controlling terminal when it is not the caller's line.
// Raw mode for the session, put back on every way out; draws console frames as the difference
// from the last frame; hands the keys it reads to a KeyDecoder.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console_model.h"
#include "platform/console/keyboard.h"

namespace zorvane {

class Clock;

class SysopTerminal {
  public:
    /// What one drawing left on the terminal: the cells, the cursor and whether it shows.
    struct Frame {
        std::array<std::array<Cell, ConsoleModel::kColumns>, ConsoleModel::kRows> cells{};
        int cursorRow = 1;
        int cursorColumn = 1;
        bool cursorVisible = true;
        static Frame Of(const ConsoleModel& model);
    };

    /// Opens the controlling terminal (/dev/tty) unless it is one of the caller's descriptors
    /// (same device); null when there is none or it is the caller's line.
    static std::unique_ptr<SysopTerminal> OpenControlling(const std::vector<int>& callerFds);
    /// Takes over an open terminal descriptor (tests use one end of a pty). Not owned when
    /// `owned` is false. Characters go out as UTF-8 when the locale (LC_ALL, LC_CTYPE or LANG)
    /// names UTF-8, as raw CP437 bytes otherwise.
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
    /// Reads the bytes that have arrived, without waiting. A terminal found hung up or closed
    /// is marked broken: nothing more is drawn on it or read from it.
    std::string ReadAvailable();
    /// When this terminal is the device of one of `callerFds` (a BBS that handed over the
    /// caller's pty as the door's standard streams and its controlling terminal), puts its modes
    /// back and never draws on it or reads from it again. True when it let go.
    bool ReleaseIfOn(const std::vector<int>& callerFds);
    /// True once the terminal has gone away or been let go.
    bool Broken() const;
    /// Leaves raw mode for the SysOp's shell (normal modes, cleared screen) and comes back
    /// (raw mode again; the next Draw redraws everything).
    void Suspend();
    void Resume();
    /// True when the locale asks for UTF-8 output.
    bool Utf8() const;

    /// The bytes that turn a terminal showing `previous` (null: unknown contents) into `next`,
    /// for a terminal of `rows` x `columns`. Empty when nothing changed.
    static std::string RenderFrameDiff(const Frame* previous, const ConsoleModel& next, bool utf8,
                                       int rows, int columns);

  private:
    /// Writes all of `bytes`, waiting in poll while the terminal is busy; false when it
    /// stayed busy too long or went away.
    bool WriteAll(std::string_view bytes);
    void EnterRawMode();
    void TerminalSize(int& rows, int& columns) const;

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
    bool Pending() const override { return decoder_.Pending(); }

  private:
    SysopTerminal& terminal_;
    Clock& clock_;
    KeyDecoder decoder_;
};

}  // namespace zorvane
