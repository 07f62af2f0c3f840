/*
 * Passes both directions through one telnet filter and sends its replies itself; once a
 * negotiation fails to send, up_ stays false.
 */
#include "platform/line/telnet_line.h"

namespace zorvane {

TelnetLine::TelnetLine(std::unique_ptr<LineBackend> inner, TelnetFilter::Mode mode)
    : LineLayer(std::move(inner)), filter_(mode) {
    const std::string opening = filter_.Opening();
    if (!opening.empty()) up_ = Inner().Send(opening);
}

bool TelnetLine::Receive(std::string& out) {
    std::string wire;
    std::string replies;
    const bool up = Inner().Receive(wire);
    // Filtered even when the inner line is down, so the last bytes still reach out.
    filter_.Receive(wire, out, replies);
    if (!replies.empty() && up_) up_ = Inner().Send(replies);
    return up && up_;
}

bool TelnetLine::Send(std::string_view bytes) {
    if (!up_) return false;
    return Inner().Send(TelnetFilter::Escape(bytes));
}

}  // namespace zorvane
