#pragma once
// One open page's WebSocket (private to web/): the nodes' tiles as they change, and the seat the
// page sits at. A template over the stream, built for the plain one in page_session_plain.cpp
// and for TLS in page_session_tls.cpp and page_session_tls_io.cpp.
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "web/hub.h"
#include "web/keys.h"
#include "web/page_messages.h"
#include "web/seat_connection.h"
#include "web/streams.h"

namespace zorvane::web {

namespace websocket = beast::websocket;

/// One open page: the nodes' tiles as they change, and the seat it sits at.
template <class Stream>
class PageSession : public PageView, public std::enable_shared_from_this<PageSession<Stream>> {
  public:
    PageSession(Stream&& stream, Server::State& server, Slot slot, std::string peer)
        : ws_(std::move(stream)),
          server_(server),
          slot_(std::move(slot)),
          peer_(std::move(peer)),
          rate_(server.limits.pageMessagesPerSecond) {
        ++server_.pages;
    }
    ~PageSession() override {
        --server_.pages;
        if (sit_) sit_->Close();
    }

    void Start(Request request);

    void NodeShown(const NodeState& node) override { Queue(NodeMessage(node)); }
    void ScreenChanged(const NodeState& node) override {
        dirty_.insert(node.id);
        Pump();
    }
    void NodeGone(int id) override {
        dirty_.erase(id);
        sent_.erase(id);
        Queue(EventMessage("gone", id, ""));
        if (sit_ && sitId_ == id) {
            sit_->Close();
            sit_.reset();
        }
    }

  private:
    void Queue(std::string text) {
        if (closing_) return;
        if (queue_.size() >= server_.limits.pageBacklog) {
            Fail();  // the page reads nothing: it is let go rather than held in memory
            return;
        }
        queue_.push_back(std::move(text));
        Pump();
    }

    // One message on its way at a time; screens go as the difference from what the page has,
    // so a page that reads slowly gets fewer, fresher screens instead of a backlog.
    void Pump();

    void ReadNext();

    void Fail() {
        if (closing_) return;
        closing_ = true;
        if (added_) server_.hub.RemovePage(this);
        if (sit_) sit_->Close();
        sit_.reset();
        CloseStream(ws_.next_layer());
    }

    // "sit ID", "take", "leave", "key NAME", "text TYPED".
    void Command(const std::string& command) {
        const size_t space = command.find(' ');
        const std::string verb = command.substr(0, space);
        const std::string rest =
            space == std::string::npos ? std::string() : command.substr(space + 1);
        if (verb == "sit") {
            Sit(std::atoi(rest.c_str()));
        } else if (verb == "take" && sit_) {
            sit_->Send(seat::kTakeOver, {});
        } else if (verb == "leave" && sit_) {
            sit_->Close();
            sit_.reset();
            Queue(EventMessage("left", sitId_, "You have left the seat; the call goes on."));
        } else if (verb == "key" && sit_) {
            if (rest == "F5") {
                Queue(EventMessage("note", sitId_,
                                   "F5 (the SysOp's shell) is not given from the page: "
                                   "use zorvane seat on a terminal for it."));
            } else if (std::optional<std::string> bytes = KeyBytes(rest)) {
                sit_->Send(seat::kKeys, *bytes);
            }
        } else if (verb == "text" && sit_) {
            const std::string typed = TypedText(rest);
            if (!typed.empty()) sit_->Send(seat::kKeys, typed);
        }
    }

    void Sit(int id) {
        if (sit_) sit_->Close();
        sit_.reset();
        const NodeState* node = server_.hub.Find(id);
        if (node == nullptr) return;
        std::string failure;
        const int fd = ConnectToSeat(node->path, failure);
        if (fd < 0) {
            Queue(EventMessage("left", id, "No door answers there (" + failure + ")."));
            return;
        }
        sitId_ = id;
        sit_ = std::make_shared<SeatConnection>(server_.io, fd);
        std::weak_ptr<PageSession> page = this->shared_from_this();
        std::weak_ptr<SeatConnection> link = sit_;
        sit_->Start(
            seat::kAttach, "25 80\na browser at " + peer_,
            [page, link, id](const seat::Message& message) {
                if (auto self = page.lock()) self->FromSeat(id, message);
            },
            [page, link, id] {
                auto self = page.lock();
                if (!self || self->sit_ != link.lock()) return;
                self->sit_.reset();
                self->Queue(EventMessage("left", id, "The door has gone."));
            });
        Queue(EventMessage("sat", id, ""));
    }

    void FromSeat(int id, const seat::Message& message) {
        switch (message.type) {
            case seat::kHeld:
                Queue(EventMessage("held", id, ShownText(message.payload)));
                break;
            case seat::kBye:
                if (sit_) sit_->Close();
                sit_.reset();
                Queue(EventMessage("left", id, ShownText(message.payload)));
                break;
            case seat::kShell:
                // Never asked for from here; should a door ask, the shell has ended at once.
                if (sit_) sit_->Send(seat::kShellEnded, {});
                break;
            default:
                break;  // the seat's terminal frames: the page draws from the watched console
        }
    }

    websocket::stream<Stream> ws_;
    Request request_;  ///< the upgrade, kept until it is answered
    Server::State& server_;
    Slot slot_;
    std::string peer_;
    RateLimit rate_;
    beast::flat_buffer in_;
    std::deque<std::string> queue_;
    std::string current_;
    std::set<int> dirty_;
    std::map<int, std::string> sent_;
    bool added_ = false;
    bool writing_ = false;
    bool closing_ = false;
    std::shared_ptr<SeatConnection> sit_;
    int sitId_ = 0;
};

template <class Stream>
void PageSession<Stream>::Start(Request request) {
    request_ = std::move(request);
    // The WebSocket keeps its own time: the handshake is timed, an open page is not.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(server_.limits.pageMessageBytes);
    ws_.async_accept(request_, [self = this->shared_from_this()](beast::error_code error) {
        if (error) return;
        self->added_ = true;
        self->Queue("{\"t\":\"hello\"}");
        self->server_.hub.AddPage(self.get());
        self->ReadNext();
    });
}

template <class Stream>
void PageSession<Stream>::Pump() {
    if (writing_ || closing_ || !added_) return;
    bool binary = false;
    if (!queue_.empty()) {
        current_ = std::move(queue_.front());
        queue_.pop_front();
    } else {
        current_.clear();
        while (current_.empty() && !dirty_.empty()) {
            const int id = *dirty_.begin();
            dirty_.erase(dirty_.begin());
            if (const NodeState* node = server_.hub.Find(id))
                current_ = ScreenMessage(id, sent_[id], node->cells);
        }
        if (current_.empty()) return;
        binary = true;
    }
    writing_ = true;
    ws_.binary(binary);
    ws_.async_write(asio::buffer(current_),
                    [self = this->shared_from_this()](beast::error_code error, size_t) {
                        self->writing_ = false;
                        if (error) {
                            self->Fail();
                            return;
                        }
                        self->Pump();
                    });
}

template <class Stream>
void PageSession<Stream>::ReadNext() {
    ws_.async_read(in_, [self = this->shared_from_this()](beast::error_code error, size_t) {
        if (error) {
            self->Fail();
            return;
        }
        const std::string command = beast::buffers_to_string(self->in_.data());
        self->in_.consume(self->in_.size());
        if (self->rate_.Take()) self->Command(command);
        if (!self->closing_) self->ReadNext();
    });
}

// The members that start Beast's operations are each built in one file (page_session_*.cpp), so
// the WebSocket over TLS need not compile in one piece.
extern template void PageSession<PlainStream>::Start(Request);
extern template void PageSession<PlainStream>::Pump();
extern template void PageSession<PlainStream>::ReadNext();
extern template void PageSession<TlsStream>::Start(Request);
extern template void PageSession<TlsStream>::Pump();
extern template void PageSession<TlsStream>::ReadNext();

}  // namespace zorvane::web
