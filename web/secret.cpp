/*
 * Makes the view's secret, stores it in a file and checks what a client presents against it.
 * Failures in making or storing it are thrown as StartFailure, so the view does not start without
 * a stored secret.
 */
#include "web/secret.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "web/web_options.h"

namespace zorvane::web {

std::string MakeSecret() {
    unsigned char bytes[32];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        // A signal may interrupt the call before any bytes arrive; short reads are handled by the
        // loop, which asks only for the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw StartFailure(std::string("no random numbers for the secret: ") +
                               std::strerror(errno));
        got += static_cast<size_t>(n);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string secret;
    for (unsigned char byte : bytes) {
        // High half first: 0xA7 gives 'a', then '7'.
        secret += kDigits[byte >> 4];
        secret += kDigits[byte & 15];
    }
    return secret;
}

void KeepSecret(const std::string& path, const std::string& secret) {
    const std::string fresh = path + ".new";
    // Clears a leftover from an interrupted run, which would make O_EXCL fail below.
    unlink(fresh.c_str());
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw StartFailure("cannot write " + fresh + ": " + std::strerror(errno));
    const std::string line = secret + "\n";
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(fresh.c_str(), path.c_str()) != 0) {
        // Taken before unlink, which may overwrite errno.
        const std::string why = std::strerror(errno);
        unlink(fresh.c_str());
        throw StartFailure("cannot write " + path + ": " + why);
    }
}

bool SecretMatches(std::string_view given, std::string_view secret) {
    // The length is no secret (always 64); the digits are compared in constant time.
    return given.size() == secret.size() &&
           CRYPTO_memcmp(given.data(), secret.data(), secret.size()) == 0;
}

}  // namespace zorvane::web
