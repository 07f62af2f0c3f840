#include "platform/local_console.h"

#include "platform/sysop_terminal.h"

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
    if (terminal_ == nullptr) return;  // headless: the model (and its bell count) is all there is
    if (!shown_) {
        terminal_->Draw(blank_);
        model_.TakeBells();  // the mirror's bells are not the SysOp's while it is not shown
        return;
    }
    terminal_->Draw(model_);
    // However many bells came since the last look, the SysOp hears one.
    if (model_.TakeBells() > 0) terminal_->Bell();
}

void LocalConsole::Redraw() {
    if (terminal_ != nullptr) terminal_->Invalidate();
    Present();
}

}  // namespace zorvane
