#include "platform/line/telnet_filter.h"

namespace zorvane {
namespace {

using namespace telnet;

constexpr char kCr = '\r';

std::string Sequence(uint8_t verb, uint8_t option) {
    return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

bool WePerform(uint8_t option) {
    return option == kEcho || option == kSuppressGoAhead || option == kBinary;
}

bool TheyMayPerform(uint8_t option) {
    return option == kSuppressGoAhead || option == kBinary;
}

}  // namespace

TelnetFilter::TelnetFilter(Mode mode) : mode_(mode) {}

std::string TelnetFilter::Opening() {
    if (mode_ != Mode::kNegotiating) return {};
    ours_[kEcho] = Option::kAsked;
    ours_[kSuppressGoAhead] = Option::kAsked;
    theirs_[kSuppressGoAhead] = Option::kAsked;
    return Sequence(kWill, kEcho) + Sequence(kWill, kSuppressGoAhead) +
           Sequence(kDo, kSuppressGoAhead);
}

void TelnetFilter::Receive(std::string_view wire, std::string& data, std::string& replies) {
    for (char c : wire) {
        const auto ch = static_cast<uint8_t>(c);
        switch (state_) {
            case State::kData:
                if (ch == kIac) {
                    state_ = State::kCommand;
                } else if (afterCr_ && (ch == '\0' || ch == '\n')) {
                    afterCr_ = false;  // the second half of one Enter
                } else {
                    data += c;
                    afterCr_ = c == kCr;
                }
                break;
            case State::kCommand:
                if (ch == kIac) {
                    data += c;  // IAC IAC: a 0xFF data byte
                    afterCr_ = false;
                    state_ = State::kData;
                } else {
                    Command(ch);
                }
                break;
            case State::kOption:
                Negotiate(verb_, ch, replies);
                state_ = State::kData;
                break;
            case State::kSub:
                // The subnegotiation's contents are options the door does not use.
                if (ch == kIac) state_ = State::kSubCommand;
                break;
            case State::kSubCommand:
                if (ch == kIac) {
                    state_ = State::kSub;  // a doubled 0xFF inside the subnegotiation
                } else if (ch == kSe) {
                    state_ = State::kData;
                } else {
                    Command(ch);  // a command without IAC SE ends the subnegotiation too
                }
                break;
        }
    }
}

void TelnetFilter::Command(uint8_t ch) {
    if (ch >= kWill && ch <= kDont) {
        verb_ = ch;
        state_ = State::kOption;
    } else if (ch == kSb) {
        state_ = State::kSub;
    } else {
        state_ = State::kData;  // NOP, GA, AYT, a stray SE, ...: nothing the door acts on
    }
}

void TelnetFilter::Negotiate(uint8_t verb, uint8_t option, std::string& replies) {
    if (mode_ != Mode::kNegotiating) return;
    const bool asksUs = verb == kDo || verb == kDont;
    const bool wants = verb == kDo || verb == kWill;
    Option& state = asksUs ? ours_[option] : theirs_[option];
    const bool supported = asksUs ? WePerform(option) : TheyMayPerform(option);
    const uint8_t yes = asksUs ? kWill : kDo;
    const uint8_t no = asksUs ? kWont : kDont;
    if (wants) {
        if (!supported) {
            replies += Sequence(no, option);  // refused; the option stays off
        } else if (state == Option::kNo) {
            state = Option::kYes;
            replies += Sequence(yes, option);
        } else {
            state = Option::kYes;  // the answer to our request, or already agreed
        }
    } else {
        // Switching an option off must always be agreed to; only a change is answered.
        if (state == Option::kYes) replies += Sequence(no, option);
        state = Option::kNo;
    }
}

std::string TelnetFilter::Escape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        out += c;
        if (static_cast<uint8_t>(c) == kIac) out += c;
    }
    return out;
}

}  // namespace zorvane
