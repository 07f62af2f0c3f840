#include "platform/console/local_console.h"

#include "platform/console/sysop_terminal.h"
#include "platform/seat/seat_server.h"

namespace zorvane {

namespace {

/// The switched-off display: blank in white on black over all 25 rows, no cursor.
ConsoleModel BlankScreen() {
    ConsoleModel blank;
    blank.SetAttribute(0x07);
    blank.ClearWindow();
    blank.SetCursorVisible(false);
    return blank;
}

}  // namespace

LocalConsole::LocalConsole() : blank_(BlankScreen()) {}

LocalConsole::LocalConsole(SysopTerminal* terminal) : terminal_(terminal), blank_(BlankScreen()) {}

void LocalConsole::SetShown(bool shown) {
    if (shown && !shown_ && terminal_ != nullptr) terminal_->Invalidate();
    shown_ = shown;
}

void LocalConsole::Present() {
    const bool seated = seat_ != nullptr && (seat_->Attached() || seat_->Watched());
    // Headless with nobody in the seat or watching: the model (and its bell count) is all there is.
    if (terminal_ == nullptr && !seated) return;
    // However many bells came since the last look, the SysOp hears one; the mirror's bells are
    // not the SysOp's while it is not shown.
    const bool bell = model_.TakeBells() > 0 && shown_;
    const ConsoleModel& screen = shown_ ? model_ : blank_;
    if (terminal_ != nullptr) {
        terminal_->Draw(screen);
        if (bell) terminal_->Bell();
    }
    if (seated) seat_->Show(screen, bell);
}

void LocalConsole::Redraw() {
    if (terminal_ != nullptr) terminal_->Invalidate();
    if (seat_ != nullptr) seat_->Invalidate();
    Present();
}

}  // namespace zorvane
