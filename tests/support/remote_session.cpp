#include "support/remote_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

#include "support/drop_file_samples.h"
#include "support/line_ends.h"
#include "support/samples_dir.h"
#include "support/tcp_pair.h"

namespace zorvane::test {

int64_t WallMinute() {
    using namespace std::chrono;
    return duration_cast<minutes>(system_clock::now().time_since_epoch()).count();
}

void PlaceRemoteCaller(const TempDir& dir) {
    PlaceSamples(dir, "door.sys");
    dir.Write("door.sys", RemoteCallerDoorSys());
}

using namespace std::chrono;

// One row more than the door's console: the line end the door writes on its way out, which
// brings the shell prompt back below its screen, then scrolls nothing away.
constexpr int kSysopRows = 26;

RemoteSession::RemoteSession(const TempDir& dir, CallerLine line, CallerHandover handover,
                             const DoorStart& start)
    : telnetLine_(line == CallerLine::kTcp),
      answers_(start.answers),
      callerScreen_(25, 80, start.answers.utf8) {
    int ends[2] = {-1, -1};  // the caller's end, the door's end
    if (line == CallerLine::kTcp) {
        const TcpPair pair = ConnectedTcpPair();
        ends[0] = pair.caller;
        ends[1] = pair.door;
    } else {
        const LineEnds pair = line == CallerLine::kSocket ? SocketLineEnds() : PtyLineEnds();
        ends[0] = pair.caller;
        ends[1] = pair.door;
    }
    callerFd_ = ends[0];
    // Only the door's end goes to the door: a caller's end it held too would keep the line up
    // after the caller hangs up.
    fcntl(callerFd_, F_SETFD, FD_CLOEXEC);
    fcntl(callerFd_, F_SETFL, fcntl(callerFd_, F_GETFL) | O_NONBLOCK);
    std::vector<std::string> args{start.configuration};
    std::map<std::string, std::string> env = start.environment;
    std::map<int, int> childDescriptors;
    switch (handover) {
        case CallerHandover::kZorvaneFd:
            args.push_back("/FD");
            env["ZORVANE_FD"] = std::to_string(ends[1]);
            break;
        case CallerHandover::kStandardStreams:
            childDescriptors = {{0, ends[1]}, {1, ends[1]}};
            break;
        case CallerHandover::kInheritedDescriptor:
            childDescriptors = {{kInheritedCallerFd, ends[1]}};
            break;
    }
    args.insert(args.end(), start.extraArguments.begin(), start.extraArguments.end());
    int errorFd = -1;
    if (start.standardError == ErrorStream::kCallerLine) {
        childDescriptors[2] = ends[1];
    } else if (start.standardError == ErrorStream::kFile) {
        errorFd = open(start.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (errorFd < 0) throw std::runtime_error("cannot create " + start.errorFile);
        childDescriptors[2] = errorFd;
    }
    // Named in ZORVANE_FD, the line keeps its own number beside any other handed over.
    if (handover == CallerHandover::kZorvaneFd && !childDescriptors.empty()) {
        childDescriptors[ends[1]] = ends[1];
    }
    // Handed over under another number, the line's own number closes on exec.
    if (!childDescriptors.empty()) fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    std::string binary = start.binary;
    if (start.headless) {
        // setsid(1) forks (the pty's session leader cannot leave its session) and waits.
        args.insert(args.begin(), {"--wait", binary});
        binary = "/usr/bin/setsid";
    }
    try {
        sysop_ = std::make_unique<PtySession>(binary, args, dir.path(), env, kSysopRows,
                                              childDescriptors, start.closed);
    } catch (...) {
        close(ends[1]);
        close(callerFd_);
        if (errorFd >= 0) close(errorFd);
        throw;
    }
    close(ends[1]);
    if (errorFd >= 0) close(errorFd);
    sysop_->ServeAlso(callerFd_, [this] { ServeCaller(); });
}

RemoteSession::~RemoteSession() {
    sysop_.reset();  // kills a door that is still running
    if (callerFd_ >= 0) close(callerFd_);
}

void RemoteSession::ServeCaller() {
    char buffer[65536];
    const ssize_t n = read(callerFd_, buffer, sizeof buffer);
    if (n > 0) {
        const std::string_view bytes(buffer, static_cast<size_t>(n));
        wire_.append(bytes);
        std::string data(bytes);
        if (telnetLine_) {
            data.clear();
            std::string answers;
            telnet_.Receive(bytes, data, answers);
            if (!answers.empty()) CallerTypes(answers);
        }
        arrivals_.emplace_back(received_.size(), steady_clock::now());
        received_.append(data);
        callerScreen_.Feed(data);
        // The caller's terminal answers what the door asks it, as a real one does: the RIP
        // query comes before the cursor request, and so does its answer.
        std::string replies;
        std::string ripReplies;
        for (size_t at; (at = received_.find("\x1b[!", ripQueriesSeen_)) != std::string::npos;) {
            ripQueriesSeen_ = at + 3;
            ripReplies += answers_.ripAnswer;
        }
        if (!answers_.ripAnswerLast) replies += ripReplies;
        // Only a query split across reads can start in the last two bytes: the next search
        // starts there, so a long session is not searched again from its start.
        if (received_.size() > ripQueriesSeen_ + 2) ripQueriesSeen_ = received_.size() - 2;
        const std::string emulatorReplies = callerScreen_.TakeReplies();
        if (answers_.cursorReport) replies += emulatorReplies;
        if (answers_.ripAnswerLast) replies += ripReplies;
        if (!replies.empty()) {
            CallerTypes(replies);
            answeredAt_ = steady_clock::now();
        }
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // The door has closed the line (end of file, or EIO on the pty): nothing more will come.
    sysop_->ServeAlso(-1, nullptr);
}

void RemoteSession::CallerTypes(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(callerFd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The line is full: wait for the door to read, but not for ever.
            pollfd writable{callerFd_, POLLOUT, 0};
            if (poll(&writable, 1, 5000) <= 0) return;
        } else if (n < 0 && errno != EINTR) {
            return;  // the door has gone
        }
    }
}

RemoteSession::TimePoint RemoteSession::ReceivedAt(size_t offset) const {
    for (auto it = arrivals_.rbegin(); it != arrivals_.rend(); ++it) {
        if (it->first <= offset) return offset < received_.size() ? it->second : TimePoint::max();
    }
    return TimePoint::max();
}

std::string RemoteSession::CallerRow(int row) const {
    return callerScreen_.RowText(row);
}

std::string RemoteSession::CallerScreenText() const {
    std::string text;
    for (int row = 1; row <= callerScreen_.Rows(); ++row) text += CallerRow(row) + "\n";
    return text;
}

void RemoteSession::CallerStopsReading() {
    sysop_->ServeAlso(-1, nullptr);
}

size_t RemoteSession::BytesWaitingInLine() const {
    int waiting = 0;
    if (ioctl(callerFd_, FIONREAD, &waiting) != 0) return 0;
    return static_cast<size_t>(waiting);
}

bool RemoteSession::WaitForLineFull(milliseconds limit) {
    size_t seen = BytesWaitingInLine();
    auto steadySince = steady_clock::now();
    return WaitUntil(
        [&] {
            const size_t now = BytesWaitingInLine();
            if (now != seen) {
                seen = now;
                steadySince = steady_clock::now();
            }
            return seen > 0 && steady_clock::now() - steadySince >= 200ms;
        },
        limit);
}

void RemoteSession::CallerHangsUp() {
    sysop_->ServeAlso(-1, nullptr);
    close(callerFd_);
    callerFd_ = -1;
    hungUpAt_ = steady_clock::now();
}

size_t RemoteSession::CallerFloods(char byte, milliseconds duration) {
    const std::string chunk(65536, byte);
    size_t sent = 0;
    const auto until = steady_clock::now() + duration;
    while (steady_clock::now() < until) {
        const ssize_t n = write(callerFd_, chunk.data(), chunk.size());
        if (n > 0) sent += static_cast<size_t>(n);
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;  // the door has gone
        // The door's output to both sides is taken as it comes, so it never waits on us.
        ServeCaller();
        sysop_->Serve(0ms);
        if (n <= 0) {
            pollfd ready{callerFd_, POLLOUT | POLLIN, 0};
            poll(&ready, 1, 5);
        }
    }
    return sent;
}

bool RemoteSession::CallerLineModes(termios& modes) const {
    return callerFd_ >= 0 && tcgetattr(callerFd_, &modes) == 0;
}

void RemoteSession::SysopTypes(const std::string& bytes) {
    sysop_->Type(bytes);
}

std::string RemoteSession::SysopRow(int row) const {
    return sysop_->Row(row);
}

std::string RemoteSession::SysopScreenText() const {
    std::string text;
    for (int row = 1; row <= kSysopRows; ++row) text += SysopRow(row) + "\n";
    return text;
}

void RemoteSession::SendSignal(int signal) {
    kill(sysop_->Pid(), signal);
    hungUpAt_ = steady_clock::now();
}

int RemoteSession::WaitForExit(milliseconds limit) {
    return sysop_->WaitForExit(limit);
}

milliseconds RemoteSession::EndAfterHangUp() const {
    return duration_cast<milliseconds>(sysop_->ExitedAt() - hungUpAt_);
}

bool RemoteSession::WaitUntil(const std::function<bool()>& done, milliseconds limit) {
    return sysop_->WaitUntil(done, limit);
}

bool RemoteSession::WaitForCallerRow(int row, const std::string& text, milliseconds limit) {
    return WaitUntil([&] { return CallerRow(row).find(text) != std::string::npos; }, limit);
}

bool RemoteSession::WaitForSysopRow(int row, const std::string& text, milliseconds limit) {
    return sysop_->WaitForRowContaining(row, text, limit);
}

}  // namespace zorvane::test
