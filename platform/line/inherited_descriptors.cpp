/*
 * Keeps one process-wide snapshot of open descriptors, each with its device and inode, and later
 * checks a number against it with a fresh fstat. Whatever is open when the snapshot is taken
 * counts as inherited, so it must come before the program's own opens. Renumbering a descriptor
 * upwards neither reads nor updates the snapshot.
 */
#include "platform/line/inherited_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace zorvane {
namespace {

struct Inherited {
    int fd;
    dev_t device;
    ino_t inode;
};

struct Record {
    bool taken = false;
    std::vector<Inherited> open;
};

Record& Noted() {
    static Record record;
    return record;
}

void Add(Record& record, int fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0) record.open.push_back({fd, st.st_dev, st.st_ino});
}

// Where /proc is not mounted: every number up to a bound no BBS passes beyond.
constexpr int kProbedDescriptors = 1024;

}  // namespace

void NoteInheritedDescriptors() {
    Record& record = Noted();
    record = Record{};
    record.taken = true;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr) {
        for (int fd = 0; fd < kProbedDescriptors; ++fd) {
            if (fcntl(fd, F_GETFD) != -1) Add(record, fd);
        }
        return;
    }
    const int own = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        char* end = nullptr;
        const long fd = strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which hold no number, and the listing's own descriptor, which
        // closedir frees for reuse.
        if (end == entry->d_name || *end != '\0' || fd == own) continue;
        Add(record, static_cast<int>(fd));
    }
    closedir(listing);
}

bool WasInherited(int fd) {
    const Record& record = Noted();
    if (!record.taken) return true;
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return false;
    for (const Inherited& open : record.open) {
        // A closed number can be reused: 5 noted on one inode and now on another gives false.
        if (open.fd == fd) return open.device == st.st_dev && open.inode == st.st_ino;
    }
    return false;
}

void ForgetInheritedDescriptors() {
    Noted() = Record{};
}

int MoveAboveInherited(int fd) {
    if (fd < 0 || fd >= kOwnDescriptorFloor) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, kOwnDescriptorFloor);
    // The first fcntl fails when the open-file limit is 256 or lower; a descriptor already above 2
    // then keeps its number.
    if (moved < 0 && fd <= STDERR_FILENO) moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return fd;
    close(fd);
    return moved;
}

}  // namespace zorvane
