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
    /// Starts `binary` with `args` in directory `workDir` on a new 80 x 25 pty that becomes its
    /// controlling terminal; `env` entries are added to the environment (LANG=C.UTF-8 is set).
    PtySession(const std::string& binary, const std::vector<std::string>& args,
               const std::string& workDir, const std::map<std::string, std::string>& env = {});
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

    /// The emulator's row as UTF-8 text (80 cells, blanks for empty cells).
    std::string Row(int row) const;
    /// Whether the pty's line discipline is back in its normal (cooked, echoing) mode.
    bool TerminalInNormalMode() const;
    /// CPU seconds the ended process used (user + system).
    double ChildCpuSeconds() const { return cpuSeconds_; }
    pid_t Pid() const { return pid_; }

  private:
    void Pump(std::chrono::milliseconds wait);
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    double cpuSeconds_ = 0;
    VtermScreen screen_;
};

}  // namespace zorvane::test
