// What the view answers a request, whatever stream it came on: whether it carries the secret,
// where a page's script came from, and the page's files.
#include <string_view>

#include "platform/text/cp437.h"
#include "web/page_files.h"
#include "web/page_messages.h"
#include "web/secret.h"
#include "web/server_state.h"

namespace zorvane::web {

namespace {

constexpr std::string_view kCookie = "zorvane_web";

std::string_view ContentType(std::string_view name) {
    // Answers are sent with nosniff, so the browser relies on this type: a script or style sheet
    // falling through to the last line would be refused.
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    if (name.ends_with(".png")) return "image/png";
    return "application/octet-stream";
}

// The value of `key` in a query string ("a=1&token=..."), or empty.
std::string_view QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The name must be followed directly by '=', so "tokens=x" does not match "token". The
        // strict size test comes first because it keeps pair[key.size()] in range.
        if (pair.size() > key.size() && pair.substr(0, key.size()) == key &&
            pair[key.size()] == '=') {
            return pair.substr(key.size() + 1);
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

// The value of cookie `name` in a Cookie header, or empty.
std::string_view CookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const size_t semicolon = header.find(';');
        // Cookies are parted by "; ", so each pair after the first starts with a space: "a=1; b=2"
        // gives "a=1", then " b=2", which must lose its space before the name can match.
        std::string_view pair = header.substr(0, semicolon);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name &&
            pair[name.size()] == '=') {
            return pair.substr(name.size() + 1);
        }
        if (semicolon == std::string_view::npos) break;
        header.remove_prefix(semicolon + 1);
    }
    return {};
}

// The door's own code page table, for the page to draw the consoles' characters with.
const std::string& Cp437Script() {
    // Built on the first call and kept. JsonString escapes the control characters, the quote and
    // the backslash among the 256 entries, so each is a valid script string whose index is its
    // CP437 byte.
    static const std::string script = [] {
        std::string text = "\"use strict\";\nconst CP437 = [";
        for (int byte = 0; byte < 256; ++byte) {
            text += JsonString(Utf8Of(Cp437ToUnicode(static_cast<uint8_t>(byte)))) +
                    (byte < 255 ? "," : "");
        }
        return text + "];\n";
    }();
    return script;
}

}  // namespace

bool RateLimit::Take() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    // Tokens grow by rate_ a second up to two seconds' worth. With a rate of 10, a long pause
    // allows a burst of 20, then one message each 0.1 s. Fractions are kept, so frequent calls
    // lose no credit, and a refused call costs nothing.
    tokens_ = std::min(2 * rate_, tokens_ + seconds * rate_);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

bool Server::State::Authorised(const Request& request, bool& fromQuery) const {
    const std::string_view target = request.target();
    const size_t question = target.find('?');
    fromQuery = false;
    // The query is tried before the cookie, and fromQuery is set only when its token matched,
    // which tells Answer to hand out the cookie. A wrong or absent token is not final: the cookie
    // may still match.
    if (question != std::string_view::npos &&
        SecretMatches(QueryValue(target.substr(question + 1), "token"), secret)) {
        fromQuery = true;
        return true;
    }
    const auto cookie = request.find(http::field::cookie);
    return cookie != request.end() && SecretMatches(CookieValue(cookie->value(), kCookie), secret);
}

bool Server::State::SameOrigin(const Request& request) const {
    const auto origin = request.find(http::field::origin);
    const auto host = request.find(http::field::host);
    if (origin == request.end()) return true;  // not a browser's script
    if (host == request.end()) return false;
    const std::string scheme = tls ? "https://" : "http://";
    return origin->value() == scheme + std::string(host->value());
}

Response Server::State::Answer(const Request& request, bool fromQuery) const {
    Response response{http::status::ok, request.version()};
    std::string_view path = request.target();
    path = path.substr(0, path.find('?'));
    // "/" stands for index.html; otherwise the leading slash goes, so "/index.html?token=x" also
    // gives "index.html". The name is only compared with the built-in list and never opened as a
    // path on disk.
    const std::string_view name = path == "/" ? std::string_view("index.html") : path.substr(1);
    const PageFile* file = nullptr;
    for (const PageFile& each : PageFiles()) {
        if (each.name == name) file = &each;
    }
    // The method is checked before the name, so a POST gets 405 even for a name that does not
    // exist. HEAD passes, but its body is left empty below.
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        response.result(http::status::method_not_allowed);
    } else if (name == "cp437.js") {
        response.set(http::field::content_type, ContentType(name));
        if (request.method() == http::verb::get) response.body() = Cp437Script();
    } else if (file == nullptr) {
        response.result(http::status::not_found);
    } else {
        response.set(http::field::content_type, ContentType(file->name));
        if (request.method() == http::verb::get) response.body() = std::string(file->bytes);
    }
    // These headers go on every answer, errors included. no-referrer matters because the page's
    // address may carry the token, which a Referer header could pass on.
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.set(
        "Content-Security-Policy",
        "default-src 'self'; connect-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
    // The page's later requests for scripts and styles carry no token in their address; this
    // cookie lets them pass Authorised. HttpOnly hides it from scripts, and Secure is added only
    // over TLS because a browser does not send such a cookie over plain HTTP.
    if (fromQuery) {
        response.set(http::field::set_cookie, std::string(kCookie) + "=" + secret +
                                                  "; Path=/; HttpOnly; SameSite=Strict" +
                                                  (tls ? "; Secure" : ""));
    }
    response.keep_alive(request.keep_alive());
    // Sets the length header from the body, so it must come after the last change to the body.
    response.prepare_payload();
    return response;
}

}  // namespace zorvane::web
