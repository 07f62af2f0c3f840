/*
 * Carries framed messages between the view and one door's socket, and turns the door's CP437 text
 * into UTF-8. The descriptor from ConnectToSeat goes to a SeatConnection, which must be held by a
 * shared_ptr before Start, since its handlers keep it alive through shared_from_this. Sends wait
 * in a queue that is written one entry at a time, while the read loop feeds the decoder and passes
 * on what it yields. Both paths stop once closed_ is set.
 */
#include "web/seat_connection.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/write.hpp>

#include "platform/seat/seat_connect.h"
#include "platform/text/cp437.h"

namespace zorvane::web {

int ConnectToSeat(const std::string& path, std::string& failure) {
    // Whoever listens there sees our keys and shows us its console: the seat's own checked
    // connection keeps it only for a door of our own user (or root).
    const ::zorvane::SeatConnection connection = ::zorvane::ConnectToSeat(path);
    if (connection.outcome == ::zorvane::SeatConnection::Outcome::kConnected) return connection.fd;
    failure = connection.refusal;
    return -1;
}

std::string ShownText(std::string_view cp437, size_t limit) {
    std::string text;
    size_t shown = 0;
    for (const char c : cp437) {
        // Counts input bytes, not UTF-8 output: with limit 2, "abc" passes at 0 and 1 and stops at
        // 2, giving "ab".
        if (shown++ == limit) break;
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            text += "\xEF\xBF\xBD";
        } else {
            text += Cp437ToUtf8(byte);
        }
    }
    return text;
}

SeatConnection::SeatConnection(boost::asio::io_context& io, int fd) : socket_(io) {
    socket_.assign(boost::asio::local::stream_protocol(), fd);
    socket_.non_blocking(true);
}

void SeatConnection::Start(char type, std::string_view payload, OnMessage message,
                           OnClosed closed) {
    message_ = std::move(message);
    onClosed_ = std::move(closed);
    Send(type, payload);
    Read();
}

void SeatConnection::Send(char type, std::string_view payload) {
    if (closed_) return;
    // Appending to a deque leaves references to its elements valid, so a write in progress can go
    // on reading the front string.
    out_.push_back(seat::Encode(type, payload));
    Write();
}

void SeatConnection::Write() {
    // One write at a time: async_write may take several partial writes, and a second one started
    // meanwhile could mix its bytes in.
    if (writing_ || out_.empty() || closed_) return;
    writing_ = true;
    boost::asio::async_write(socket_, boost::asio::buffer(out_.front()),
                             [self = shared_from_this()](boost::system::error_code error, size_t) {
                                 self->writing_ = false;
                                 if (self->closed_) return;
                                 self->out_.pop_front();
                                 if (error) return;  // the read side tells that the door is gone
                                 self->Write();
                             });
}

void SeatConnection::Read() {
    socket_.async_read_some(boost::asio::buffer(buffer_),
                            [self = shared_from_this()](boost::system::error_code error, size_t n) {
                                if (self->closed_) return;
                                if (!error) {
                                    self->reader_.Feed(std::string_view(self->buffer_, n));
                                    // The callback may call Close, so closed_ is tested again
                                    // before each further message.
                                    while (!self->closed_) {
                                        std::optional<seat::Message> message = self->reader_.Next();
                                        if (!message) break;
                                        self->message_(*message);
                                    }
                                    if (self->closed_) return;
                                    if (!self->reader_.Broken()) {
                                        self->Read();
                                        return;
                                    }
                                }
                                // Moved out first, so it can run only once; self keeps the object
                                // alive even if the callback drops the owner's pointer.
                                OnClosed closed = std::move(self->onClosed_);
                                self->Close();
                                if (closed) closed();
                            });
}

void SeatConnection::Close() {
    if (closed_) return;
    // Handlers cancelled by the close below still run later; they see this flag and return.
    closed_ = true;
    boost::system::error_code ignored;
    socket_.close(ignored);
}

}  // namespace zorvane::web
