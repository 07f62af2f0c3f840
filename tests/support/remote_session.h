#pragma once
// Runs the real zorvane binary as a BBS runs it for a remote caller: "/FD" on the command line
// and ZORVANE_FD naming the caller's line, a descriptor the door inherits (one end of a socket
// pair, a TCP socket on loopback, or the slave of a pty of its own). The SysOp's terminal is
// another pty, the door's controlling terminal, with a row below the door's 25 for the shell prompt
// that comes back at the end, so the SysOp's screen stays as the door left it. Both screens are
// read back through libvterm, and the caller's terminal answers the door's cursor position request,
// so the caller is taken for an ANSI terminal.
//
//     TempDir dir;
//     test::PlaceSamples(dir, "door.sys");
//     dir.Write("door.sys", test::RemoteCallerDoorSys());
//     test::RemoteSession session(dir, test::CallerLine::kPty);
//     session.WaitForCallerRow(23, "Would you like instructions?", 15s);
//     session.CallerTypes("n");
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_session.h"
#include "support/telnet_client.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace zorvane::test {

/// Wall-clock minutes since the epoch: the door counts the caller's minutes by these boundaries,
/// so a test allows for the ones that passed while it ran.
int64_t WallMinute();

/// A directory as a BBS leaves it for the door: the bundled samples and a remote caller's
/// DOOR.SYS (kMinutesAtEntry minutes left, printer flag off).
void PlaceRemoteCaller(const TempDir& dir);
/// The minutes left in the remote caller's DOOR.SYS.
inline constexpr int kMinutesAtEntry = 45;

/// What carries the caller to the door.
enum class CallerLine {
    kSocket,  ///< one end of a Unix socket pair (a BBS's telnet bridge)
    kPty,     ///< the slave of an 80 x 25 pty, as some BBS packages hand native doors
    kTcp,     ///< the accepted end of a TCP connection on loopback; the caller speaks telnet
};

/// How the caller's terminal answers the door's queries, in the order they came.
struct CallerAnswers {
    bool cursorReport = true;  ///< answers the cursor position request (and any other query)
    std::string ripAnswer;     ///< sent for every RIP query ESC [ !; empty: none
    /// The terminal reads UTF-8; false: it shows a byte a cell, as a CP437 terminal does.
    bool utf8 = true;
    /// The RIP answer comes after the terminal's other answers instead of before them.
    bool ripAnswerLast = false;
};

/// Where the door's standard error goes.
enum class ErrorStream {
    kSysopTerminal,  ///< the SysOp's terminal, as for a door started from a shell
    kFile,           ///< the file DoorStart::errorFile names
    kCallerLine,     ///< the caller's line, as a BBS that hands over all three standard streams
};

/// What the BBS adds to the door's start.
struct DoorStart {
    std::vector<std::string> extraArguments = {};         ///< after the configuration and "/FD"
    std::map<std::string, std::string> environment = {};  ///< added to the door's environment
    std::string binary = ZORVANE_BINARY;
    std::string configuration = "zorvane.cfg";  ///< in the session's directory
    CallerAnswers answers = {};                 ///< how the caller's terminal answers
    /// Descriptors closed in the door's process before it starts (standard input, output or
    /// error, as a careless parent leaves them).
    std::vector<int> closed = {};
    ErrorStream standardError = ErrorStream::kSysopTerminal;
    std::string errorFile = {};  ///< with ErrorStream::kFile: created or emptied for the door
    /// The door runs in a session of its own without a controlling terminal, as under a BBS
    /// that gives it no console (the SysOp's pty then only holds its standard streams).
    bool headless = false;
};

/// How the door is told where the caller is.
enum class CallerHandover {
    kZorvaneFd,            ///< "/FD" on the command line, the line's descriptor in ZORVANE_FD
    kStandardStreams,      ///< no "/FD": the line is the door's standard input and output
    kInheritedDescriptor,  ///< no "/FD": the line is descriptor kInheritedCallerFd in the door
};

/// The descriptor number the caller's line has in the door with kInheritedDescriptor.
inline constexpr int kInheritedCallerFd = 7;

class RemoteSession {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    /// Starts the binary in `dir` (which holds the configuration zorvane.cfg and everything it
    /// names) with its configuration (zorvane.cfg) and, for kZorvaneFd, "/FD", the caller on a
    /// new line of kind `line` handed over as `handover` says (a DOOR32.SYS names
    /// the last two itself), and what `start` adds.
    RemoteSession(const TempDir& dir, CallerLine line,
                  CallerHandover handover = CallerHandover::kZorvaneFd,
                  const DoorStart& start = {});
    RemoteSession(const TempDir& dir, CallerLine line, const DoorStart& start)
        : RemoteSession(dir, line, CallerHandover::kZorvaneFd, start) {}
    RemoteSession(const TempDir& dir, CallerLine line, CallerAnswers answers)
        : RemoteSession(dir, line, CallerHandover::kZorvaneFd,
                        DoorStart{{}, {}, ZORVANE_BINARY, "zorvane.cfg", answers}) {}
    ~RemoteSession();
    RemoteSession(const RemoteSession&) = delete;
    RemoteSession& operator=(const RemoteSession&) = delete;

    // The caller's side.
    /// Bytes the caller types.
    void CallerTypes(const std::string& bytes);
    /// The caller's screen row (1-based) as UTF-8 text, 80 cells.
    std::string CallerRow(int row) const;
    /// The caller's whole screen, one row per line, for failure messages.
    std::string CallerScreenText() const;
    const VtermScreen& CallerScreen() const { return callerScreen_; }
    /// Every byte the door has sent the caller so far (on TCP: its data, the telnet commands
    /// taken out and 0xFF undoubled).
    const std::string& CallerReceived() const { return received_; }
    /// Every byte that came over the line, as it came.
    const std::string& CallerWire() const { return wire_; }
    /// On TCP: the telnet commands the door sent, in order.
    const std::vector<std::string>& TelnetCommands() const { return telnet_.Commands(); }
    /// When the byte at `offset` of CallerReceived arrived (the far future when it has not).
    TimePoint ReceivedAt(size_t offset) const;
    /// When the caller's terminal last answered a query (the epoch when it never did).
    TimePoint LastAnsweredAt() const { return answeredAt_; }
    /// The caller stops reading: the door's output piles up in the line from now on.
    void CallerStopsReading();
    /// After CallerStopsReading: waits until the line holds output that has not grown for a
    /// fifth of a second, so the door is held in its send; false when that does not come.
    bool WaitForLineFull(std::chrono::milliseconds limit);
    /// The caller hangs up: their end of the line is closed. The time is noted.
    void CallerHangsUp();
    /// The caller sends `byte` over and over, as fast as the line takes it, for `duration`,
    /// reading the door's output meanwhile; the number of bytes sent.
    size_t CallerFloods(char byte, std::chrono::milliseconds duration);
    /// The modes of the caller's pty as the door left them (kPty only); false when unreadable.
    bool CallerLineModes(struct termios& modes) const;

    // The SysOp's side.
    /// Keys the SysOp types (terminal sequences: "\x1b[21~" is F10).
    void SysopTypes(const std::string& bytes);
    /// The SysOp's screen row (1-based) as UTF-8 text, 80 cells.
    std::string SysopRow(int row) const;
    /// The SysOp's whole screen, one row per line, for failure messages.
    std::string SysopScreenText() const;
    /// The SysOp's terminal itself (its libvterm screen, terminal modes, the process id).
    PtySession& Sysop() { return *sysop_; }

    // The process.
    /// Sends `signal` to the door, as a BBS does to end it. The time is noted.
    void SendSignal(int signal);
    /// Waits for the process to end, serving both terminals; its exit status, or -1 when it
    /// did not end in time (the session's end kills it).
    int WaitForExit(std::chrono::milliseconds limit);
    /// From the last CallerHangsUp or SendSignal to the end WaitForExit saw.
    std::chrono::milliseconds EndAfterHangUp() const;

    // Waits: each serves both terminals (reading, and answering the caller's terminal queries)
    // until what it waits for holds or the time is up; each returns whether it holds.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    bool WaitForCallerRow(int row, const std::string& text, std::chrono::milliseconds limit);
    bool WaitForSysopRow(int row, const std::string& text, std::chrono::milliseconds limit);

  private:
    void ServeCaller();
    size_t BytesWaitingInLine() const;

    int callerFd_ = -1;  ///< the caller's end, ours
    bool telnetLine_ = false;
    TelnetClient telnet_;
    CallerAnswers answers_;
    size_t ripQueriesSeen_ = 0;  ///< where the search for the next RIP query starts
    /// Where each read of the caller's line began in received_, and when it came.
    std::vector<std::pair<size_t, TimePoint>> arrivals_;
    TimePoint answeredAt_{};
    VtermScreen callerScreen_;
    std::string received_;
    std::string wire_;
    std::chrono::steady_clock::time_point hungUpAt_{};
    std::unique_ptr<PtySession> sysop_;
};

}  // namespace zorvane::test
