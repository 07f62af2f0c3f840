/*
 * Keeps a process-wide list of device and inode pairs, so a descriptor is recognised by the file
 * behind it, not by its number; a duplicate of a noted descriptor matches too.
 */
#include "platform/line/caller_descriptors.h"

#include <sys/stat.h>

#include <vector>

namespace zorvane {
namespace {

struct FileIdentity {
    dev_t device;
    ino_t inode;
};

std::vector<FileIdentity>& Noted() {
    static std::vector<FileIdentity> noted;
    return noted;
}

}  // namespace

void NoteCallerDescriptor(int fd) {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return;
    Noted().push_back({st.st_dev, st.st_ino});
}

bool IsCallerDescriptor(int fd) {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return false;
    for (const FileIdentity& id : Noted()) {
        // Inode numbers repeat across devices, so both must match.
        if (id.device == st.st_dev && id.inode == st.st_ino) return true;
    }
    return false;
}

void ForgetCallerDescriptors() {
    Noted().clear();
}

}  // namespace zorvane
