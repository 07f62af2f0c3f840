// Random bytes through the console's ANSI interpreter: nothing may crash, the cursor stays on
// the screen, output never leaks below the text window, and drawing the result is consistent.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console/console_model.h"
#include "platform/console/sysop_terminal.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckModel(const zorvane::ConsoleModel& model, bool statusLines, zorvane::Cell status) {
    using zorvane::ConsoleModel;
    Check(model.CursorRow() >= model.WindowTop() && model.CursorRow() <= model.WindowBottom());
    Check(model.CursorColumn() >= 1 && model.CursorColumn() <= ConsoleModel::kColumns);
    Check(model.WindowTop() == 1);
    Check(model.WindowBottom() == (statusLines ? 23 : ConsoleModel::kRows));
    if (statusLines) {
        for (int row = 24; row <= ConsoleModel::kRows; ++row) {
            for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
                Check(model.At(row, column) == status);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zorvane::ConsoleModel;
    using zorvane::SysopTerminal;
    if (size == 0) return 0;
    // The first byte chooses the window and where the input is split in two writes, so
    // sequences cut between writes get exercised as well.
    const bool statusLines = data[0] & 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = bytes.empty() ? 0 : (data[0] >> 1) % (bytes.size() + 1);

    ConsoleModel model;
    const zorvane::Cell status{'S', 0x70};
    if (statusLines) {
        model.SetWindow(1, 23);
        for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
            model.Put(24, column, status);
            model.Put(25, column, status);
        }
    }
    model.Write(bytes.substr(0, split));
    CheckModel(model, statusLines, status);
    model.Write(bytes.substr(split));
    CheckModel(model, statusLines, status);
    Check(model.TakeBells() >= 0 && model.TakeBells() == 0);

    // A frame drawn from the model and diffed against itself sends nothing.
    const SysopTerminal::Frame frame = SysopTerminal::Frame::Of(model);
    Check(SysopTerminal::RenderFrameDiff(&frame, model, data[0] & 2, 25, 80).empty());
    Check(!SysopTerminal::RenderFrameDiff(nullptr, model, data[0] & 2, 25, 80).empty());
    return 0;
}
