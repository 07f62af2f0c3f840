#pragma once
// The telnet protocol on a caller's TCP socket, as a filter between the wire and the door:
// commands (IAC ...) and subnegotiations (IAC SB ... IAC SE) are taken out of what the caller
// sends, IAC IAC is one 0xFF byte, and CR NUL and CR LF are one CR (Enter). Every state is
// kept between calls, so a sequence split across reads is understood whole. On the way out a
// 0xFF byte is doubled.
//
// Passively (a BBS handed the door its caller's socket and has negotiated already) it only
// filters and answers nothing: the BBS knows what was agreed, and answering replies to its
// requests could undo them. Negotiating (the door is the first to talk to the client), it asks
// for character mode with the door's own echo (WILL ECHO, WILL SUPPRESS-GO-AHEAD, DO
// SUPPRESS-GO-AHEAD), agrees to those and to BINARY when the client asks, and refuses every
// other option.
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvane {

namespace telnet {
inline constexpr uint8_t kSe = 240;
inline constexpr uint8_t kNop = 241;
inline constexpr uint8_t kSb = 250;
inline constexpr uint8_t kWill = 251;
inline constexpr uint8_t kWont = 252;
inline constexpr uint8_t kDo = 253;
inline constexpr uint8_t kDont = 254;
inline constexpr uint8_t kIac = 255;
inline constexpr uint8_t kBinary = 0;
inline constexpr uint8_t kEcho = 1;
inline constexpr uint8_t kSuppressGoAhead = 3;
}  // namespace telnet

class TelnetFilter {
  public:
    enum class Mode { kPassive, kNegotiating };
    explicit TelnetFilter(Mode mode);

    /// What the door says first when it negotiates (empty when passive).
    std::string Opening();
    /// Takes bytes from the wire: the caller's data is appended to `data`, the answers the
    /// door owes the client to `replies`.
    void Receive(std::string_view wire, std::string& data, std::string& replies);
    /// The door's bytes as they go on the wire: every 0xFF doubled.
    static std::string Escape(std::string_view bytes);

  private:
    /// Where an option stands on one side, after RFC 1143: `kAsked` is a request of ours that
    /// has not been answered yet.
    enum class Option : uint8_t { kNo, kYes, kAsked };
    enum class State { kData, kCommand, kOption, kSub, kSubCommand };
    void Command(uint8_t ch);
    void Negotiate(uint8_t verb, uint8_t option, std::string& replies);

    Mode mode_;
    State state_ = State::kData;
    uint8_t verb_ = 0;
    bool afterCr_ = false;     ///< the last data byte was a CR: a NUL or LF next is part of it
    Option ours_[256] = {};    ///< options the door performs (DO / DONT ask it)
    Option theirs_[256] = {};  ///< options the client performs (WILL / WONT offer them)
};

}  // namespace zorvane
