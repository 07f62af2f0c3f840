/*
 * Holds one process-wide pointer, not owned here, that installing swaps; it starts null, meaning
 * the disk.
 */
#include "platform/files/file_system.h"

namespace zorvane {
namespace {

FileSystem* installed = nullptr;

}  // namespace

FileSystem* InstalledFileSystem() {
    return installed;
}

FileSystem* InstallFileSystem(FileSystem* files) {
    FileSystem* previous = installed;
    installed = files;
    return previous;
}

}  // namespace zorvane
