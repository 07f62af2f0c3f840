#include "platform/os/system_log.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <syslog.h>
#include <unistd.h>

#include <string>

#include "platform/line/caller_descriptors.h"

namespace zorvane {

bool StandardErrorReachesSysop() {
    struct stat info {};
    if (fstat(STDERR_FILENO, &info) != 0) return false;
    // /dev/null is character device 1:3 on Linux.
    if (S_ISCHR(info.st_mode) && major(info.st_rdev) == 1 && minor(info.st_rdev) == 3) {
        return false;
    }
    return !IsCallerDescriptor(STDERR_FILENO);
}

void SendToSystemLog(std::string_view message) {
    // Opened on first use and kept: the log's socket is connected once for all messages.
    static const bool opened = [] {
        openlog("zorvane", LOG_PID | LOG_NDELAY, LOG_USER);
        return true;
    }();
    (void)opened;
    const std::string text(message);
    syslog(LOG_USER | LOG_ERR, "%s", text.c_str());
}

}  // namespace zorvane
