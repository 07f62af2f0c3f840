/*
 * Picks the kind of line a request opens; the checks narrow in turn, so their order matters.
 */
#include "platform/line.h"
#include "platform/serial_line.h"
#include "platform/stream_line.h"

namespace zorvane {

std::unique_ptr<LineBackend> OpenSystemLine(const PortRequest& request, std::string& error) {
    if (request.fossil && request.inheritedDescriptor > 2) {
        return StreamLine::OpenInherited(request.inheritedDescriptor, error);
    }
    // Here only 0 to 2 remain, the standard streams; a negative descriptor falls through.
    if (request.fossil && request.inheritedDescriptor >= 0) {
        return StreamLine::OpenStandardStreams(error);
    }
    if (request.fossil) return StreamLine::OpenFromEnvironment(error);
    return SerialLine::Open(request, error);
}

}  // namespace zorvane
