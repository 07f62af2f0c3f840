#include "display/lines.h"

#include <algorithm>
#include <string>

#include "display/output_engine.h"
#include "platform/text/cp437.h"

namespace zorvane {
namespace {

constexpr i16 kLastLineRow = 22;  // a line stays above the door's last row

// The characters of a line: its body and its two ends (left/top, right/bottom).
struct LineChars {
    char body;
    char firstEnd;
    char lastEnd;
    bool joined;  // the ends are replaced
};

// Body and end characters for a horizontal or vertical line, by the style of the frame its
// ends meet and its own style (double, or single).
LineChars CharsOf(bool horizontal, i16 joinStyle, bool doubleLine) {
    const char single = horizontal ? cp437::kLightHorizontal : cp437::kLightVertical;
    const char twin = horizontal ? cp437::kDoubleHorizontal : cp437::kDoubleVertical;
    if (joinStyle == 0) return {doubleLine ? twin : single, 0, 0, false};
    if (joinStyle == 1 && doubleLine) {
        return horizontal ? LineChars{twin, '\xC6', '\xB5', true}
                          : LineChars{twin, '\xD2', '\xD0', true};
    }
    if (joinStyle == 2 && !doubleLine) {
        return horizontal ? LineChars{single, '\xC7', '\xB6', true}
                          : LineChars{single, '\xD1', '\xCF', true};
    }
    if (joinStyle == 2 && doubleLine) {
        return horizontal ? LineChars{twin, '\xCC', '\xB9', true}
                          : LineChars{twin, '\xCB', '\xCA', true};
    }
    // A single frame met by a single line, and any other frame style: single lines and ends.
    return horizontal ? LineChars{single, '\xC3', '\xB4', true}
                      : LineChars{single, '\xC2', '\xC1', true};
}

// The junction where a line of character `body` crosses a frame line already shown in `cell`,
// or `body` itself when the cell holds no frame line running across it.
char Crossing(char body, uint8_t cell) {
    const auto shown = static_cast<char>(cell);
    switch (body) {
        case cp437::kLightHorizontal:
            if (shown == cp437::kDoubleVertical) return '\xD7';
            if (shown == cp437::kLightVertical) return '\xC5';
            break;
        case cp437::kDoubleHorizontal:
            if (shown == cp437::kDoubleVertical) return '\xCE';
            if (shown == cp437::kLightVertical) return '\xD8';
            break;
        case cp437::kLightVertical:
            if (shown == cp437::kDoubleHorizontal) return '\xD8';
            if (shown == cp437::kLightHorizontal) return '\xC5';
            break;
        case cp437::kDoubleVertical:
            if (shown == cp437::kDoubleHorizontal) return '\xCE';
            if (shown == cp437::kLightHorizontal) return '\xD7';
            break;
        default:
            break;
    }
    return body;
}

// The line's text: each cell's crossing or the body, and the joined ends.
std::string LineText(const ConsoleModel& model, const LineChars& chars, int row, int col,
                     int length, bool horizontal) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        const Cell cell = horizontal ? model.At(row, col + i) : model.At(row + i, col);
        text += Crossing(chars.body, cell.ch);
    }
    if (chars.joined && !text.empty()) {
        text.front() = chars.firstEnd;
        text.back() = chars.lastEnd;
    }
    return text;
}

}  // namespace

void DrawLine(Door& door, i16 row, i16 col, i16 length, std::string_view direction, i16 joinStyle,
              i16 lineStyle, i16 /*spare1*/, i16 /*spare2*/, i16 fg, i16 bg) {
    DoorSession& s = door.session;
    const i16 rememberedRow = s.screen.cursorRow;
    const i16 rememberedColumn = s.screen.cursorColumn;

    int len = std::max<int>(length, 2);
    const int r = std::clamp<int>(row, 1, kLastLineRow);
    const int c = std::clamp<int>(col, 1, kScreenColumns);
    const std::string upper = ApplyCaseMode(direction, 1);
    const bool doubleLine = lineStyle == 2;
    const ConsoleModel& model = door.io.console.Model();

    if (upper == "H") {
        // A horizontal line never reaches column 80.
        if (c + len > kScreenColumns) len = kScreenColumns - c;
        const std::string text =
            LineText(model, CharsOf(true, joinStyle, doubleLine), r, c, len, true);
        ShowText(door, text,
                 {.fg = fg, .bg = bg, .row = static_cast<i16>(r), .col = static_cast<i16>(c)});
    } else if (upper == "V") {
        // A vertical line ends at row 22 at the latest.
        if (r + len > kLastDoorRow) len = kLastDoorRow - r;
        const std::string text =
            LineText(model, CharsOf(false, joinStyle, doubleLine), r, c, len, false);
        for (int i = 0; i < len; ++i) {
            ShowText(
                door, text.substr(static_cast<size_t>(i), 1),
                {.fg = fg, .bg = bg, .row = static_cast<i16>(r + i), .col = static_cast<i16>(c)});
        }
    } else {
        NewLines(door, 1);
        ShowText(door, "Invalid Direction! Must be H or V string variable.",
                 {.fg = 12, .blink = true, .newLine = true, .centre = true});
    }

    ShowText(door, "", {.fg = 15, .row = rememberedRow, .col = rememberedColumn});
}

}  // namespace zorvane
