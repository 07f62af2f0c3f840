/*
 * Carries one connection through an optional TLS handshake and then a loop of Read, Handle and
 * Reply, until it closes or OpenPage takes the stream. Each pending operation holds a shared
 * pointer to the session, which keeps it alive with no other owner, so it must belong to a
 * shared_ptr before Run is called. One operation is pending at a time, and the parser, buffer and
 * response pass from step to step without a lock.
 */
#pragma once
// One connection to the view until it becomes a page's WebSocket or closes (private to web/):
// its requests read within the bounds, answered, or refused. A template over the stream;
// http_session_plain.cpp and http_session_tls.cpp each build it for one.
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "web/streams.h"

namespace zorvane::web {

/// One connection until it becomes a page's WebSocket or closes.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    HttpSession(Stream&& stream, Server::State& server, Slot slot, std::string peer)
        : stream_(std::move(stream)),
          server_(server),
          slot_(std::move(slot)),
          peer_(std::move(peer)) {}

    void Run() {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            // The handshake has a time limit of its own, so a caller who connects and stays silent
            // does not keep a slot.
            beast::get_lowest_layer(stream_).expires_after(
                std::chrono::seconds(server_.limits.requestSeconds));
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code error) {
                                        if (error) {
                                            CloseStream(self->stream_);
                                            return;
                                        }
                                        self->Read();
                                    });
        } else {
            Read();
        }
    }

  private:
    void Read() {
        // A parser reads one message, so each request gets a new one with its limits set again.
        // The buffer stays, as it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(server_.limits.headerBytes));
        parser_->body_limit(server_.limits.bodyBytes);
        // Covers the wait for a request as well as its reading, and runs on through the reply
        // until the next Read sets it anew.
        beast::get_lowest_layer(stream_).expires_after(
            std::chrono::seconds(server_.limits.requestSeconds));
        http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code error, size_t) {
                if (error) {
                    CloseStream(self->stream_);  // malformed, too long, too slow or closed
                    return;
                }
                self->Handle(self->parser_->release());
            });
    }

    void Handle(Request request) {
        bool fromQuery = false;
        // Comes before the rate limit, so requests without the secret use up none of the allowance
        // of those that have it.
        if (!server_.Authorised(request, fromQuery)) {
            Reply(Bare(http::status::forbidden, request.version()));
            return;
        }
        if (!server_.requests.Take()) {
            Reply(Bare(http::status::too_many_requests, request.version()));
            return;
        }
        std::string_view path = request.target();
        // "/ws?token=x" gives "/ws"; without a question mark find returns npos and the whole
        // target stays. The path is a view into the request, so it must not be used once the
        // request is moved.
        path = path.substr(0, path.find('?'));
        if (path == "/ws" && beast::websocket::is_upgrade(request)) {
            // Browsers let a page of any site open a WebSocket to any host, so the origin has to
            // be checked here.
            if (!server_.SameOrigin(request)) {
                Reply(Bare(http::status::forbidden, request.version()));
                return;
            }
            if (server_.pages >= server_.limits.pages) {
                Reply(Bare(http::status::service_unavailable, request.version()));
                return;
            }
            // The stream and the slot leave with the page, which thus still counts as a
            // connection. Nothing may read or reply through this session afterwards, hence the
            // return.
            OpenPage(std::move(stream_), server_, std::move(slot_), peer_, std::move(request));
            return;
        }
        Reply(server_.Answer(request, fromQuery));
    }

    // A refusal says nothing but its status, and ends the connection.
    static Response Bare(http::status status, unsigned version) {
        Response response{status, version};
        // This is what makes Reply close the connection once the refusal is written.
        response.keep_alive(false);
        response.prepare_payload();
        return response;
    }

    void Reply(Response response) {
        // async_write returns before the bytes are sent, so the response must live in the session
        // and not in this call.
        response_ = std::move(response);
        http::async_write(stream_, response_,
                          [self = this->shared_from_this()](beast::error_code error, size_t) {
                              if (error || !self->response_.keep_alive()) {
                                  CloseStream(self->stream_);
                                  return;
                              }
                              self->Read();
                          });
    }

    Stream stream_;
    Server::State& server_;
    Slot slot_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Response response_;
};

}  // namespace zorvane::web
