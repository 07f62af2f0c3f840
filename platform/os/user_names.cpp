/*
 * Reads /etc/passwd into memory and scans it line by line for the first entry whose third field is
 * the user id. If the file cannot be opened, the scan has no text and the fallback is returned.
 */
#include "platform/os/user_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

namespace zorvane {

std::string UserName(uid_t uid) {
    std::string text;
    const int fd = open("/etc/passwd", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1u << 20);) {
            text.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
    }
    const std::string number = std::to_string(uid);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        // name:password:uid:...
        const size_t nameEnd = line.find(':');
        const size_t uidStart =
            nameEnd == std::string_view::npos ? nameEnd : line.find(':', nameEnd + 1);
        // The colon is compared too, so the id must fill the whole field: for uid 100, "100:" does
        // not match the "1000" of uid 1000.
        if (uidStart != std::string_view::npos &&
            line.substr(uidStart + 1, number.size() + 1) == number + ":") {
            return std::string(line.substr(0, nameEnd));
        }
        start = end + 1;
    }
    return "user " + number;
}

}  // namespace zorvane
