#pragma once
// One connection to a door's seat socket, on the view's event loop. It says who it is in its
// first message, at once, and never makes the door wait: the door's side is non-blocking and
// drops frames for a slow reader, and this side reads whatever comes.
#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/seat/seat_protocol.h"

namespace zorvane::web {

/// Connects to the seat at `path` and checks who listens there: only a door of this program's
/// own user or root is spoken to. -1 with `failure` saying why otherwise.
int ConnectToSeat(const std::string& path, std::string& failure);

/// Text from a door made safe to show: CP437 bytes as their glyphs in UTF-8, control characters
/// as U+FFFD, at most `limit` characters.
std::string ShownText(std::string_view cp437, size_t limit = 200);

class SeatConnection : public std::enable_shared_from_this<SeatConnection> {
  public:
    using OnMessage = std::function<void(const seat::Message&)>;
    using OnClosed = std::function<void()>;

    /// Takes `fd` (from ConnectToSeat) over.
    SeatConnection(boost::asio::io_context& io, int fd);
    /// Sends `type` with `payload` first, then reads; calls `message` for each message and
    /// `closed` once when the door goes away (never after Close).
    void Start(char type, std::string_view payload, OnMessage message, OnClosed closed);
    void Send(char type, std::string_view payload);
    void Close();

  private:
    void Read();
    void Write();

    boost::asio::local::stream_protocol::socket socket_;
    seat::MessageReader reader_;
    std::deque<std::string> out_;
    bool writing_ = false;
    bool closed_ = false;
    OnMessage message_;
    OnClosed onClosed_;
    char buffer_[65536];
};

}  // namespace zorvane::web
