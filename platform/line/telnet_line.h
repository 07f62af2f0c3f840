#pragma once
// A caller's line that is a TCP socket: the telnet protocol (telnet_filter.h) between the
// socket and the door, which goes on seeing the caller's keys alone and sending plain bytes.
#include <memory>
#include <string>
#include <string_view>

#include "platform/line/line.h"
#include "platform/line/telnet_filter.h"

namespace zorvane {

class TelnetLine final : public LineLayer {
  public:
    /// Wraps `inner`, the socket's line. Negotiating, the door's requests go out at once.
    TelnetLine(std::unique_ptr<LineBackend> inner, TelnetFilter::Mode mode);

    bool Receive(std::string& out) override;
    bool Send(std::string_view bytes) override;

  private:
    TelnetFilter filter_;
    bool up_ = true;  ///< false once a negotiation could not be sent
};

}  // namespace zorvane
