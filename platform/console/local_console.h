#pragma once
// The SysOp's console as the door uses it: the screen model, drawn onto the SysOp's terminal
// when one is attached (headless otherwise), and the local keyboard.
#include <memory>
#include <string_view>

#include "platform/console/console_model.h"

namespace zorvane {

class SysopTerminal;  // platform/sysop_terminal.h
class SeatServer;     // platform/seat_server.h

class LocalConsole {
  public:
    /// A headless console: the model is kept, nothing is drawn.
    LocalConsole();
    /// A console drawn onto `terminal` (not owned; it outlives the console).
    explicit LocalConsole(SysopTerminal* terminal);

    ConsoleModel& Model() { return model_; }
    const ConsoleModel& Model() const { return model_; }
    /// Interprets the bytes into the model (drawing happens in Present).
    void Write(std::string_view bytes) { model_.Write(bytes); }
    /// Draws what changed since the last drawing onto the terminal; sounds the SysOp's bell.
    /// Called before every wait and at the end, so the SysOp always sees the current screen.
    /// While the display is switched off the terminal shows a blank screen instead.
    void Present();
    /// Switches the drawing on the SysOp's terminal; the model goes on mirroring either way,
    /// and switched on again the terminal gets the whole model at the next Present.
    void SetShown(bool shown);
    bool Shown() const { return shown_; }
    /// Redraws every cell (after the SysOp's shell, or a resize).
    void Redraw();
    bool Headless() const { return terminal_ == nullptr; }
    SysopTerminal* Terminal() { return terminal_; }
    /// Also draws every frame on the seat's holder (`zorvane seat`), when one is attached.
    void AttachSeat(SeatServer* seat) { seat_ = seat; }
    SeatServer* Seat() { return seat_; }

  private:
    ConsoleModel model_;
    SysopTerminal* terminal_ = nullptr;
    SeatServer* seat_ = nullptr;
    bool shown_ = true;
    ConsoleModel blank_;  ///< what the terminal shows while the display is off
};

}  // namespace zorvane
