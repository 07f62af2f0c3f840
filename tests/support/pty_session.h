#pragma once
// Runs the real zorvane binary on a pseudo-terminal, as a SysOp would in a terminal, and reads
// its screen back through libvterm, an independent terminal emulator.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/vterm_screen.h"

namespace zorvane::test {

class PtySession {
  public:
    /// Starts `binary` with `args` in directory `workDir` on a new pty of 80 columns and `rows`
    /// rows that becomes its controlling terminal; `env` entries are added to the environment
    /// (LANG=C.UTF-8 is set). Each entry of `childDescriptors` puts a descriptor of ours (the
    /// value) into the process under the number of its key, as a BBS hands a door its caller on
    /// standard input and output or on a descriptor it names. The descriptors in `closed` are
    /// closed in the process before the binary starts (standard input, output or error, as a
    /// careless parent leaves them).
    PtySession(const std::string& binary, const std::vector<std::string>& args,
               const std::string& workDir, const std::map<std::string, std::string>& env = {},
               int rows = 25, const std::map<int, int>& childDescriptors = {},
               const std::vector<int>& closed = {});
    ~PtySession();

    /// Reads output into the emulator until `text` is on `row` (1-based) or the time is up.
    bool WaitForRowContaining(int row, const std::string& text, std::chrono::milliseconds limit);
    /// Reads output into the emulator until `done` holds or the time is up; returns `done()`.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    /// Waits for the process to end; returns its exit status, or -1 when it did not end in time
    /// (it is then killed).
    int WaitForExit(std::chrono::milliseconds limit);
    /// Types bytes on the terminal.
    void Type(const std::string& bytes);
    /// Reads what is there into the emulator (and serves the other line), waiting at most
    /// `wait` for something to come.
    void Serve(std::chrono::milliseconds wait) { Pump(wait); }
    /// The pty's terminal modes as the process left them.
    bool Modes(struct termios& modes) const;
    /// From now on the terminal answers what the process asks of it (the cursor position
    /// report), as a caller's terminal does when the pty is the caller's line.
    void AnswerQueries() { answerQueries_ = true; }
    /// From now on every wait also watches `fd` and runs `onReadable` when it can be read (or
    /// has hung up), so a second line the process talks on is served while its screen is
    /// awaited. -1 stops the watching.
    void ServeAlso(int fd, std::function<void()> onReadable);

    /// The emulator's row as UTF-8 text (80 cells, blanks for empty cells).
    std::string Row(int row) const;
    /// The emulator itself (cells, attributes, cursor).
    const VtermScreen& Screen() const { return screen_; }
    /// Whether the pty's line discipline is back in its normal (cooked, echoing) mode.
    bool TerminalInNormalMode() const;
    /// CPU seconds the ended process used (user + system).
    double ChildCpuSeconds() const { return cpuSeconds_; }
    /// The most memory the ended process held at once (its peak resident set), in KiB.
    long ChildPeakMemoryKib() const { return peakMemoryKib_; }
    pid_t Pid() const { return pid_; }
    /// When WaitForExit saw the process gone.
    std::chrono::steady_clock::time_point ExitedAt() const { return exitedAt_; }

  private:
    void Pump(std::chrono::milliseconds wait);
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    double cpuSeconds_ = 0;
    long peakMemoryKib_ = 0;
    std::chrono::steady_clock::time_point exitedAt_{};
    bool answerQueries_ = false;
    int alsoFd_ = -1;
    std::function<void()> onAlsoReadable_;
    VtermScreen screen_;
};

}  // namespace zorvane::test
