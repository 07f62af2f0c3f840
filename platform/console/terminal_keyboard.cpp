#include <string>

#include "platform/console/sysop_terminal.h"
#include "platform/os/clock.h"

namespace zorvane {

TerminalKeyboard::TerminalKeyboard(SysopTerminal& terminal, Clock& clock)
    : terminal_(terminal), clock_(clock) {}

int TerminalKeyboard::ReadKey() {
    // One time for both the bytes and the question, so a sequence read in one piece is never
    // taken for a lone ESC whose pause has run out.
    const int64_t nowMs = clock_.MonotonicMs();
    const std::string bytes = terminal_.ReadAvailable();
    decoder_.Feed(bytes, nowMs);
    return decoder_.Next(nowMs);
}

int TerminalKeyboard::InputDescriptor() const {
    // A terminal that has gone away would wake every wait at once.
    return terminal_.Broken() ? -1 : terminal_.Fd();
}

}  // namespace zorvane
