#pragma once
// The SysOp's seat: a Unix socket through which `zorvane seat`, run on any terminal of the
// SysOp, becomes the console of this session. The door never waits for it: the socket and
// its connections are non-blocking, their descriptors join the door's waits through one epoll
// descriptor, and a seat that reads slowly gets fewer frames. One seat holder at a time.
#include <sys/types.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console_model.h"
#include "platform/console/keyboard.h"
#include "platform/console/sysop_terminal.h"
#include "platform/os/call_watch.h"
#include "platform/os/clock.h"
#include "platform/seat/seat_protocol.h"

namespace zorvane {

class SeatServer {
  public:
    SeatServer() = default;
    /// Lets the holder go, closes the socket and removes its file.
    ~SeatServer();
    SeatServer(const SeatServer&) = delete;
    SeatServer& operator=(const SeatServer&) = delete;

    /// What opening the seat came to.
    struct Opening {
        bool listening = false;
        /// What the SysOp must hear: why there is no seat, or what the new seat replaced.
        std::string note;
    };
    /// Listens at `path` (its folder made when missing; mode 0600) unless the folder is another
    /// user's or others can write to it (a sticky one excepted: there no one else can remove or
    /// rename the seat). A socket already there gives way: one left by a door that is gone, one
    /// of an earlier door of this node still running (it is told to let its seat go, and named
    /// with its process), and one of another user (removed and named; when it cannot be
    /// removed there is no seat).
    Opening Open(const std::string& path);
    bool IsOpen() const { return listener_ >= 0; }
    const std::string& Path() const { return path_; }
    /// Where the node's status line for `zorvane seat --list` comes from: node, caller's name,
    /// minutes left and what the caller is doing, separated by tabs.
    void SetStatusSource(std::function<std::string()> status) { status_ = std::move(status); }

    /// One descriptor that is readable when the socket, a seat or the watched descriptor is.
    int WaitDescriptor() const { return epoll_; }
    /// Also wakes WaitDescriptor for `fd` (the local keyboard's; -1 for none).
    void Watch(int fd);

    /// Takes new connections and reads what the seats sent; never waits.
    void Service(int64_t nowMs);
    /// The next key byte from the seat holder (read by Service), as KeyDecoder::Next gives
    /// it, or -1.
    int NextKey(int64_t nowMs) { return holder_ || !keys_.empty() ? HolderKey(nowMs) : -1; }
    /// True while part of a seat key waits for the rest or its pause.
    bool Pending() const { return decoder_.Pending(); }
    bool Attached() const { return holder_ != nullptr; }
    /// True while some connection watches the console (and so wants its frames).
    bool Watched() const { return !watchers_.empty(); }

    /// Draws `screen` on the holder's terminal as the difference from the last frame it was
    /// sent, unless the last frame is still on its way (then this one is skipped).
    void Show(const ConsoleModel& screen, bool bell);
    /// The next frame is sent whole.
    void Invalidate();
    /// True once after the holder pressed F5.
    bool TakeShellRequest();
    /// How a shell on the seat ended.
    enum class ShellEnd {
        kNoSeat,     ///< nobody holds the seat: no shell ran
        kEnded,      ///< the holder's shell ended, or the holder left or was taken over
        kCallEnded,  ///< the call ended meanwhile (`call`): the door is to end as on carrier loss
    };
    /// Asks the holder to run the SysOp's shell on its terminal and sleeps until it says the
    /// shell has ended, goes away or the call ends. The seat goes on being served meanwhile
    /// (other seats sitting down or asking the node's status), and a stopped or silent holder
    /// cannot hold the node: the caller's line and the signals wake the same wait.
    ShellEnd RunShell(const CallWatch& call);

  private:
    /// One connection to the seat.
    struct Peer {
        int fd = -1;
        uid_t uid = 0;
        pid_t pid = 0;
        std::string who;  ///< "user on terminal (process n)"
        seat::MessageReader in;
        std::string out;  ///< sent when the connection takes it
        bool gone = false;
        bool waitsToWrite = false;  ///< the wait also wakes when the connection takes more
        /// When a connection that has not said what it wants (attach or list) is dropped; 0
        /// once it has.
        int64_t introduceByMs = 0;
        std::string sentCells;  ///< a watcher's last console and status line sent
        std::string sentStatus;
    };
    /// What the holder's terminal shows and its size.
    struct FrameState {
        std::optional<SysopTerminal::Frame> last;
        int rows = ConsoleModel::kRows;
        int columns = ConsoleModel::kColumns;
    };
    int HolderKey(int64_t nowMs);
    void Accept();
    void ReadPeer(Peer& peer);
    void Handle(std::unique_ptr<Peer>& slot, const seat::Message& message);
    void Attach(std::unique_ptr<Peer>& slot);
    void Drop(std::unique_ptr<Peer>& slot, const std::string& why);
    void DecodeKeys(int64_t nowMs);
    void Flush(Peer& peer);
    /// Makes the door's wait wake when `peer` can take more output (while some is left, so a
    /// frame skipped for a slow seat follows once it has read), or stop waking for it.
    void WatchWritable(Peer& peer, bool watch);
    void Send(Peer& peer, char type, std::string_view payload);
    void ShowWatchers(const ConsoleModel& screen);
    /// Tells every watcher who holds the seat now.
    void AnnounceHolder();
    void AddToWait(int fd);
    void RemoveFromWait(int fd);
    /// Drops the connections that have said nothing in time, and sets the timer in the wait
    /// for the next one (or stops it: with none waiting the seat costs no wake-up).
    void DropSilent();
    void SetTimer();
    /// A newer session of this node has the path now: the seat closes, its file left alone.
    void GiveWay();

    std::string path_;
    ino_t inode_ = 0;     ///< the socket file's, so only our own is removed at the end
    timespec changed_{};  ///< and its change time: an inode number may be used again
    int listener_ = -1;
    bool accepting_ = true;  ///< false while kMaxWaiting connections wait: new ones queue
    int epoll_ = -1;
    int timer_ = -1;          ///< in the wait set: when the first silent connection is due to go
    int64_t timerDueMs_ = 0;  ///< what the timer is set for; 0: stopped
    int watched_ = -1;
    std::function<std::string()> status_;
    std::unique_ptr<Peer> holder_;
    std::vector<std::unique_ptr<Peer>> waiting_;   ///< connected, not (yet) holding the seat
    std::vector<std::unique_ptr<Peer>> watchers_;  ///< watching the console, holding nothing
    KeyDecoder decoder_;                           ///< the holder's keys
    std::deque<uint8_t> keys_;
    bool shellRequested_ = false;
    bool shellEnded_ = false;            ///< the holder said its shell has ended
    int64_t nowMs_ = 0;                  ///< when the bytes being handled arrived
    std::unique_ptr<FrameState> frame_;  ///< made when the seat opens
};

/// The local keyboard and the seat holder's keys as one keyboard; either side's keys count.
/// Inline, so a door whose seat is not open runs none of the seat's code.
class SeatKeyboard final : public LocalKeyboard {
  public:
    SeatKeyboard(LocalKeyboard& local, SeatServer& seat, Clock& clock)
        : local_(local), seat_(seat), clock_(clock) {}

    int ReadKey() override {
        // An extended key's scan code comes from the side that gave its 0.
        if (extended_ != Side::kNone) {
            const Side side = extended_;
            extended_ = Side::kNone;
            return side == Side::kLocal ? local_.ReadKey() : seat_.NextKey(clock_.MonotonicMs());
        }
        int key = local_.ReadKey();
        if (key >= 0) {
            if (key == 0) extended_ = Side::kLocal;
            return key;
        }
        if (!seat_.IsOpen()) return -1;
        seat_.Watch(local_.InputDescriptor());  // a terminal that has gone away stops waking it
        const int64_t nowMs = clock_.MonotonicMs();
        if (waited_) {
            waited_ = false;
            seat_.Service(nowMs);
        }
        key = seat_.NextKey(nowMs);
        if (key == 0) extended_ = Side::kSeat;
        return key;
    }
    int InputDescriptor() const override {
        waited_ = true;
        return seat_.IsOpen() ? seat_.WaitDescriptor() : local_.InputDescriptor();
    }
    bool Pending() const override { return local_.Pending() || seat_.Pending(); }
    bool Attached() const override { return local_.Attached(); }

  private:
    enum class Side { kNone, kLocal, kSeat };
    LocalKeyboard& local_;
    SeatServer& seat_;
    Clock& clock_;
    Side extended_ = Side::kNone;  ///< which side gave the 0 whose scan code comes next
    /// Set by every wait (which asks for InputDescriptor first): the seat is served once after
    /// each, not on every key read, so a waiting door makes no more calls than without a seat.
    mutable bool waited_ = true;
};

/// The seat's path for node `node`: ZORVANE_SEAT when set, else seats/node<node>.
std::string SeatPath(int node);

}  // namespace zorvane
