#include "display/boxes.h"

#include <algorithm>
#include <string>

#include "display/output_engine.h"
#include "display/screen_helpers.h"

namespace zorvane {
namespace {

// The characters of one box style, as CP437 bytes.
struct BoxStyle {
    char topLeft;
    char topRight;
    char bottomLeft;
    char bottomRight;
    char vertical;
    char horizontal;
    char titleLeft;   // where the border meets the title on its left
    char titleRight;  // and on its right
};

constexpr BoxStyle kSingle{'\xDA', '\xBF', '\xC0', '\xD9', '\xB3', '\xC4', '\xB4', '\xC3'};
constexpr BoxStyle kDouble{'\xC9', '\xBB', '\xC8', '\xBC', '\xBA', '\xCD', '\xB5', '\xC6'};
constexpr BoxStyle kDoubleSides{'\xD6', '\xB7', '\xD3', '\xBD', '\xBA', '\xC4', '\xB4', '\xC3'};
constexpr BoxStyle kDoubleTopBottom{'\xD5', '\xB8', '\xD4', '\xBE', '\xB3', '\xCD', '\xB5', '\xC6'};
constexpr BoxStyle kBlank{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

const BoxStyle& StyleOf(i16 style) {
    switch (style) {
        case 1:
            return kSingle;
        case 2:
            return kDouble;
        case 3:
            return kDoubleSides;
        case 4:
            return kDoubleTopBottom;
        default:
            return kBlank;
    }
}

// One piece of the box: no blink, beep, line end, centring, case change or colour codes.
void Piece(Door& door, std::string_view text, i16 fg, i16 bg, i16 row, i16 col) {
    ShowText(door, text, {.fg = fg, .bg = bg, .row = row, .col = col});
}

// A stretch of shadow: the cells already on the local console from (row, fromCol) to
// (row, toCol), drawn again on `shadowBg` in a darker foreground. Cells off the door's rows or
// past column 80 are left alone, since nothing can be drawn there.
void ShadowStretch(Door& door, i16 row, i16 fromCol, i16 toCol, i16 shadowBg) {
    if (row < 1 || row > kLastDoorRow) return;
    const ConsoleModel& model = door.io.console.Model();
    std::string text;
    uint8_t lastAttr = 0;
    for (int c = std::max<int>(fromCol, 1); c <= std::min<int>(toCol, kScreenColumns); ++c) {
        const Cell cell = model.At(row, c);
        text += static_cast<char>(cell.ch);
        lastAttr = cell.attr;
    }
    if (text.empty()) return;
    const i16 lastFg = lastAttr & 0x0F;
    const i16 fg = lastFg >= 9 ? static_cast<i16>(lastFg - 8) : i16{8};
    Piece(door, text, fg, shadowBg, row, static_cast<i16>(std::max<int>(fromCol, 1)));
}

}  // namespace

void DrawBox(Door& door, i16 top, i16 left, i16 bottom, i16 right, i16 style, i16 frameFg,
             i16 frameBg, i16 fillFg, i16 fillBg, i16 fillChar, i16 shadowBg,
             std::string_view title, i16 titleFg, i16 titleBg) {
    const BoxStyle& chars = StyleOf(style);
    const int inner = std::max(0, right - left - 1);
    const bool filled = fillFg != 0 || fillBg != 0;
    const bool shadow = shadowBg >= 0 && shadowBg <= 7;
    const std::string rule(static_cast<size_t>(inner), chars.horizontal);

    // Top border, with the title set into it when there is one that fits.
    const bool titled = !title.empty() && static_cast<int>(title.size()) <= inner - 4;
    if (titled) {
        const std::string padded = " " + std::string(title) + " ";
        const int spare = inner - static_cast<int>(padded.size());
        const size_t h = static_cast<size_t>(spare / 2 - 1);
        const size_t rightH = spare % 2 != 0 ? h + 1 : h;
        Piece(door, chars.topLeft + std::string(h, chars.horizontal) + chars.titleLeft, frameFg,
              frameBg, top, left);
        Piece(door, padded, titleFg, titleBg, 0, 0);
        Piece(door, chars.titleRight + std::string(rightH, chars.horizontal) + chars.topRight,
              frameFg, frameBg, 0, 0);
    } else {
        Piece(door, chars.topLeft + rule + chars.topRight, frameFg, frameBg, top, left);
    }

    // Sides, fill and the shadow at the right of each inner row.
    const std::string fill(static_cast<size_t>(inner), static_cast<char>(fillChar & 0xFF));
    for (int row = top + 1; row <= bottom - 1; ++row) {
        const auto r = static_cast<i16>(row);
        Piece(door, std::string(1, chars.vertical), frameFg, frameBg, r, left);
        if (filled) Piece(door, fill, fillFg, fillBg, 0, 0);
        Piece(door, std::string(1, chars.vertical), frameFg, frameBg, r, right);
        if (shadow) {
            ShadowStretch(door, r, static_cast<i16>(right + 1), static_cast<i16>(right + 2),
                          shadowBg);
        }
    }

    Piece(door, chars.bottomLeft + rule + chars.bottomRight, frameFg, frameBg, bottom, left);

    if (shadow) {
        ShadowStretch(door, bottom, static_cast<i16>(right + 1), static_cast<i16>(right + 2),
                      shadowBg);
        ShadowStretch(door, static_cast<i16>(bottom + 1), static_cast<i16>(left + 2),
                      static_cast<i16>(right + 2), shadowBg);
    }

    if (filled)
        door.io.console.Model().SetAttribute(static_cast<uint8_t>(MakeAttribute(fillFg, fillBg)));
}

}  // namespace zorvane
