#pragma once
// Runs the real zorvane binary on a pseudo-terminal, as a SysOp would in a terminal, and reads
// its screen back through libvterm, an independent terminal emulator.
#include <sys/types.h>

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
    /// standard input and output or on a descriptor it names.
    PtySession(const std::string& binary, const std::vector<std::string>& args,
               const std::string& workDir, const std::map<std::string, std::string>& env = {},
               int rows = 25, const std::map<int, int>& childDescriptors = {});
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
    /// From now on the terminal answers what the program asks of it (the cursor position
    /// report), as a real terminal does.
    void AnswerQueries() { answerQueries_ = true; }
    /// From now on every wait also watches `fd` and runs `onReadable` when it can be read (or
    /// has hung up), so a second line the process talks on is served while its screen is
    /// awaited. -1 stops the watching.
    void ServeAlso(int fd, std::function<void()> onReadable);

    /// The emulator's row as UTF-8 text (80 cells, blanks for empty cells).
    std::string Row(int row) const;
    /// Whether the pty's line discipline is back in its normal (cooked, echoing) mode.
    bool TerminalInNormalMode() const;
    /// CPU seconds the ended process used (user + system).
    double ChildCpuSeconds() const { return cpuSeconds_; }
    pid_t Pid() const { return pid_; }
    /// When WaitForExit saw the process gone.
    std::chrono::steady_clock::time_point ExitedAt() const { return exitedAt_; }

  private:
    void Pump(std::chrono::milliseconds wait);
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    double cpuSeconds_ = 0;
    std::chrono::steady_clock::time_point exitedAt_{};
    bool answerQueries_ = false;
    int alsoFd_ = -1;
    std::function<void()> onAlsoReadable_;
    VtermScreen screen_;
};

}  // namespace zorvane::test
