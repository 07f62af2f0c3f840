#include "platform/os/terminal_modes.h"

#include <sys/stat.h>

#include "platform/os/signals.h"

namespace zorvane {
namespace {

struct Record {
    bool used = false;
    dev_t device = 0;
    ino_t inode = 0;
    termios modes{};
    int fd = -1;  ///< the descriptor a crash signal restores through, -1 when none is open
};
Record records[4];

// A record whose descriptor was closed or reused without the door putting the modes back
// belongs to no terminal any more; a new terminal may get the same device number.
bool Stale(const Record& r) {
    if (r.fd < 0) return false;  // left with its device, to be opened again
    struct stat now = {};
    return ::fstat(r.fd, &now) != 0 || now.st_dev != r.device || now.st_ino != r.inode;
}

Record* Find(int fd, struct stat& st) {
    if (::fstat(fd, &st) != 0) return nullptr;
    for (Record& r : records) {
        if (r.used && Stale(r)) {
            UnregisterTerminalRestore(r.fd);
            r = Record{};
        }
        if (r.used && r.device == st.st_dev && r.inode == st.st_ino) return &r;
    }
    return nullptr;
}

void Watch(Record& r, int fd) {
    if (r.fd >= 0) return;
    r.fd = fd;
    RegisterTerminalRestore(fd, r.modes, nullptr);
}

void Unwatch(Record& r, int fd) {
    if (r.fd != fd) return;
    UnregisterTerminalRestore(fd);
    r.fd = -1;
}

}  // namespace

termios OriginalModes(int fd, const termios& current) {
    struct stat st {};
    if (Record* known = Find(fd, st)) {
        Watch(*known, fd);
        return known->modes;
    }
    if (::fstat(fd, &st) != 0) return current;  // Find could not tell the device either
    for (Record& r : records) {
        if (r.used) continue;
        r = Record{true, st.st_dev, st.st_ino, current, -1};
        Watch(r, fd);
        break;
    }
    return current;
}

void PutBackOriginalModes(int fd, tcflag_t keepOff) {
    struct stat st {};
    Record* known = Find(fd, st);
    if (known == nullptr) return;
    termios modes = known->modes;
    modes.c_cflag &= ~keepOff;
    // TCSANOW: waiting for output to drain could hang on a caller who stopped reading.
    ::tcsetattr(fd, TCSANOW, &modes);
    if (known->fd >= 0) UnregisterTerminalRestore(known->fd);
    *known = Record{};
}

void LeaveModesWithDevice(int fd) {
    struct stat st {};
    if (Record* known = Find(fd, st)) Unwatch(*known, fd);
}

}  // namespace zorvane
