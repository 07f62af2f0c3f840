#include "platform/local_console.h"

#include "platform/sysop_terminal.h"

namespace zorvane {

LocalConsole::LocalConsole() = default;

LocalConsole::LocalConsole(SysopTerminal* terminal) : terminal_(terminal) {}

void LocalConsole::Present() {
    if (terminal_ == nullptr) return;  // headless: the model (and its bell count) is all there is
    terminal_->Draw(model_);
    // However many bells came since the last look, the SysOp hears one.
    if (model_.TakeBells() > 0) terminal_->Bell();
}

void LocalConsole::Redraw() {
    if (terminal_ != nullptr) terminal_->Invalidate();
    Present();
}

}  // namespace zorvane
