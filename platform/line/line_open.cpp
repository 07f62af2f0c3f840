#include <stdlib.h>
#include <strings.h>
#include <sys/socket.h>

#include "platform/line/line.h"
#include "platform/line/serial_line.h"
#include "platform/line/stream_line.h"
#include "platform/line/telnet_line.h"
#include "platform/line/utf8_line.h"

namespace zorvane {
namespace {

// ZORVANE_TELNET_NEGOTIATE=1 is for a node where the door itself takes the client's
// connection (no BBS in front): the door then asks the client for character mode and its own
// echo, so a stock telnet client plays. On a socket a BBS hands over, the BBS has negotiated
// already and the door asks for nothing.
TelnetFilter::Mode TelnetMode() {
    const char* negotiate = getenv("ZORVANE_TELNET_NEGOTIATE");
    const bool asked = negotiate != nullptr && negotiate[0] == '1' && negotiate[1] == '\0';
    return asked ? TelnetFilter::Mode::kNegotiating : TelnetFilter::Mode::kPassive;
}

std::unique_ptr<LineBackend> OpenDevice(const PortRequest& request, std::string& error) {
    if (request.fossil && request.inheritedDescriptor > 2) {
        return StreamLine::OpenInherited(request.inheritedDescriptor, error);
    }
    if (request.fossil && request.inheritedDescriptor >= 0) {
        return StreamLine::OpenStandardStreams(error);
    }
    if (request.fossil) return StreamLine::OpenFromEnvironment(error);
    return SerialLine::Open(request, error);
}

}  // namespace

bool IsInternetSocket(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6) return false;
    int type = 0;
    socklen_t typeLength = sizeof type;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_STREAM;
}

bool NamesUtf8(const char* charset) {
    return charset != nullptr &&
           (strcasecmp(charset, "utf-8") == 0 || strcasecmp(charset, "utf8") == 0);
}

std::unique_ptr<LineBackend> OpenSystemLine(const PortRequest& request, std::string& error) {
    std::unique_ptr<LineBackend> line = OpenDevice(request, error);
    if (line == nullptr) return nullptr;
    // Telnet is the wire's own layer: the UTF-8 translation sits above it, so the door's
    // bytes are translated first and the protocol's 0xFF doubling applies to what goes out.
    if (IsInternetSocket(line->InputDescriptor())) {
        line = std::make_unique<TelnetLine>(std::move(line), TelnetMode());
    }
    if (request.utf8 || NamesUtf8(getenv("ZORVANE_CHARSET"))) {
        line = std::make_unique<Utf8Line>(std::move(line));
    }
    return line;
}

}  // namespace zorvane
