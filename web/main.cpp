// zorvane-web: the SysOp's live view of every node in a browser. `zorvane web` runs it; it is a
// seat client like `zorvane seat`, so the doors never wait for it.
#include <signal.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <cstdio>
#include <string>

#include "web/http_server.h"
#include "web/hub.h"
#include "web/secret.h"
#include "web/web_options.h"

namespace {

constexpr char kSecretFile[] = "web.secret";

void Print(int fd, const std::string& text) {
    // write may take only part of the text, so the loop goes on from what was taken; on an error
    // the rest is dropped silently.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zorvane::web;
    // Writing to a peer that has closed would otherwise end the process; ignored, the signal
    // becomes an ordinary write error.
    signal(SIGPIPE, SIG_IGN);
    try {
        const WebOptions options = ReadWebOptions(argc, argv);
        if (options.help) {
            Print(STDOUT_FILENO, WebUsage());
            return 0;
        }
        const std::string secret = MakeSecret();
        KeepSecret(kSecretFile, secret);
        // One thread runs everything, hence the hint of 1 and no locks in Hub. Hub keeps a
        // reference to io, so io must be declared before it.
        boost::asio::io_context io(1);
        Hub hub(io);
        Server server(io, options, secret, hub);
        boost::asio::signal_set stop(io, SIGINT, SIGTERM, SIGHUP);
        // This pending wait also counts as work, so run() does not return merely because no page
        // is open. Once a signal comes, stop() makes run() return and the secret's file is removed
        // below.
        stop.async_wait([&](boost::system::error_code, int) { io.stop(); });
        Print(STDOUT_FILENO, "zorvane web: every node of this folder at\n    " + server.Address() +
                                 "\n(the secret is also in " + kSecretFile +
                                 "; Ctrl-C stops the view)\n");
        io.run();
        unlink(kSecretFile);
        return 0;
    } catch (const StartFailure& failure) {
        Print(STDERR_FILENO, std::string("zorvane web: ") + failure.what() + "\n");
        return 2;
    }
}
