/*
 * Repeats write(2) until the text is used up, since one call may take only part.
 */
#include "platform/os/text_out.h"

#include <unistd.h>

#include <cerrno>

namespace zorvane {

void WriteText(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        // Zero also ends it: with nothing taken, the loop could spin forever.
        if (written <= 0) return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace zorvane
