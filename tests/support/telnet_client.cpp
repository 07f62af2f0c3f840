/*
 * Splits a telnet stream into data, recorded commands and replies, one byte at a time. A command
 * gathers in pending_ until Complete accepts it, and pending_ outlives the call, so a command
 * split across two reads is still recognised.
 */
#include "support/telnet_client.h"

namespace zorvane::test {
namespace {

constexpr char kIac = '\xFF';
constexpr char kSb = '\xFA';
constexpr char kSe = '\xF0';
constexpr unsigned char kWill = 0xFB, kWont = 0xFC, kDo = 0xFD, kDont = 0xFE;
constexpr char kEcho = 1;
constexpr char kSuppressGoAhead = 3;

// Whether `command` (starting with IAC) is whole yet.
bool Complete(const std::string& command) {
    if (command.size() < 2) return false;
    // Unsigned, since a plain char may be signed and 0xFB would then compare as negative.
    const auto verb = static_cast<unsigned char>(command[1]);
    if (verb >= kWill && verb <= kDont) return command.size() == 3;
    if (command[1] == kSb) {
        // Inside, IAC IAC is a data byte; IAC SE ends it.
        for (size_t i = 2; i + 1 < command.size(); ++i) {
            if (command[i] != kIac) continue;
            if (command[i + 1] == kSe) return i + 2 == command.size();
            // Skips the second byte of a pair. In FF FA 18 FF FF F0 the last two bytes would
            // otherwise pass for IAC SE, though the F0 is still data.
            ++i;
        }
        return false;
    }
    return true;  // IAC IAC and the two-byte commands
}

std::string Answer(const std::string& command) {
    const auto verb = static_cast<unsigned char>(command[1]);
    // WONT and DONT get no reply. Returning here also keeps two-byte commands from being read at
    // index 2.
    if (verb != kWill && verb != kDo) return {};
    const char option = command[2];
    const bool agreed =
        verb == kWill ? option == kEcho || option == kSuppressGoAhead : option == kSuppressGoAhead;
    unsigned char reply = 0;
    if (verb == kWill) reply = agreed ? kDo : kDont;
    if (verb == kDo) reply = agreed ? kWill : kWont;
    // FF FB 01, an offer to echo, is answered FF FD 01; FF FD 01, a request that the client echo,
    // gets FF FC 01.
    return {kIac, static_cast<char>(reply), option};
}

}  // namespace

void TelnetClient::Receive(std::string_view wire, std::string& data, std::string& answers) {
    for (char c : wire) {
        if (pending_.empty() && c != kIac) {
            data += c;
            continue;
        }
        pending_ += c;
        if (!Complete(pending_)) continue;
        if (pending_[1] == kIac) {
            data += kIac;
        } else {
            commands_.push_back(pending_);
            answers += Answer(pending_);
        }
        pending_.clear();
    }
}

}  // namespace zorvane::test
