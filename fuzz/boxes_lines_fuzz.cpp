// Boxes and lines with arbitrary arguments over arbitrary screen contents, near and across the
// edges of the screen: nothing may crash, the SysOp's status rows are never drawn on, the
// tracked cursor stays on the door's screen, and a line puts the cursor back where it was
// (also after its error line).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/boxes.h"
#include "display/lines.h"
#include "fuzz_door.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Takes bytes off the front of the input; zeros once it is used up.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    /// A value from `low` to `high`.
    int16_t In(int low, int high) { return static_cast<int16_t>(low + Next() % (high - low + 1)); }
    std::string Text(size_t most) {
        std::string text;
        const size_t length = Next() % (most + 1);
        for (size_t i = 0; i < length; ++i) text += static_cast<char>(Next());
        return text;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvane;
    static fuzz::FuzzDoor* fuzzDoor = nullptr;
    if (fuzzDoor == nullptr) fuzzDoor = new fuzz::FuzzDoor();
    Door& door = fuzzDoor->door;
    ConsoleModel& model = door.io.console.Model();
    DoorSession& s = door.session;
    Bytes in(data, size);

    s.screen.displayOn = -1;
    s.port.localMode = static_cast<int16_t>(in.Next() & 1);
    s.screen.ansiActive = (in.Next() & 1) ? -1 : 0;
    s.screen.graphicsAllowed = (in.Next() & 1) ? -1 : 0;
    s.screen.cursorRow = in.In(1, 23);
    s.screen.cursorColumn = in.In(1, 80);
    fuzzDoor->line->ClearSent();

    // Screen contents for the junctions and shadows to read: frame characters mostly.
    static constexpr uint8_t kShown[] = {' ', 0xB3, 0xBA, 0xC4, 0xCD, 'x', 0xDB, 0x00};
    const Cell status{'#', 0x70};
    const int pattern = in.Next();
    model.SetWindow(1, 23);  // rows 24 and 25 are the status line, as in a session
    for (int r = 1; r <= ConsoleModel::kRows; ++r) {
        for (int c = 1; c <= ConsoleModel::kColumns; ++c) {
            const uint8_t shown = kShown[(r * 7 + c * 3 + pattern) % 8];
            model.Put(r, c, r > 23 ? status : Cell{shown, static_cast<uint8_t>(pattern)});
        }
    }

    const int shapes = in.In(1, 4);
    for (int i = 0; i < shapes; ++i) {
        if (in.Next() & 1) {
            const int16_t top = in.In(-3, 27);
            const int16_t left = in.In(-3, 84);
            const int16_t bottom = in.In(-3, 27);
            const int16_t right = in.In(-3, 84);
            const int16_t style = in.In(-1, 5);
            const int16_t frameFg = in.In(0, 15), frameBg = in.In(0, 7);
            const int16_t fillFg = in.In(0, 15), fillBg = in.In(0, 7);
            const int16_t fillChar = in.In(0, 255);
            const int16_t shadowBg = in.In(-1, 8);
            const std::string title = in.Text(80);
            const int16_t titleFg = in.In(0, 15), titleBg = in.In(0, 7);
            DrawBox(door, {.top = top,
                           .left = left,
                           .bottom = bottom,
                           .right = right,
                           .style = style,
                           .frameFg = frameFg,
                           .frameBg = frameBg,
                           .fillFg = fillFg,
                           .fillBg = fillBg,
                           .fillChar = fillChar,
                           .shadowBg = shadowBg,
                           .title = title,
                           .titleFg = titleFg,
                           .titleBg = titleBg});
        } else {
            static const char* const kDirections[] = {"H", "h", "V", "v", "X", ""};
            const int16_t row = in.In(-3, 30);
            const int16_t col = in.In(-3, 84);
            const int16_t length = in.In(-3, 100);
            const char* direction = kDirections[in.Next() % 6];
            const int16_t joinStyle = in.In(-1, 3);
            const int16_t lineStyle = in.In(0, 3);
            const int16_t rowBefore = s.screen.cursorRow;
            const int16_t columnBefore = s.screen.cursorColumn;
            DrawLine(door, {.row = row,
                            .col = col,
                            .length = length,
                            .direction = direction,
                            .joinStyle = joinStyle,
                            .lineStyle = lineStyle,
                            .fg = 7});
            Check(s.screen.cursorRow == rowBefore && s.screen.cursorColumn == columnBefore);
        }
        Check(s.screen.cursorRow >= 1 && s.screen.cursorRow <= 23);
        Check(s.screen.cursorColumn >= 1 && s.screen.cursorColumn <= 80);
    }

    for (int r = 24; r <= ConsoleModel::kRows; ++r) {
        for (int c = 1; c <= ConsoleModel::kColumns; ++c) Check(model.At(r, c) == status);
    }
    return 0;
}
