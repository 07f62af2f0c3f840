#include "platform/console/font.h"

#include <string_view>

namespace zorvane {
namespace {

constexpr int kFirst = 32;
constexpr int kLast = 126;
constexpr int kGlyphCount = kLast - kFirst + 1;
constexpr int kPerBlock = 8;

// The font as drawn: blocks of eight characters side by side, eight rows of eight pixels each,
// 'X' lit and '.' dark. Blocks run in character order from space to '~'; the ';' line above a
// block names its characters. Row 7 stays dark but for descenders and the underscore.
constexpr std::string_view kArt = R"art(
;  sp       !        "        #        $        %        &        '
........ ...XX... .XX..XX. .XX..XX. ...XX... XX....XX ..XXX... ...XX...
........ ..XXXX.. .XX..XX. .XX..XX. .XXXXXX. XX...XX. .XX.XX.. ...XX...
........ ..XXXX.. ..X..X.. XXXXXXXX XX.XX... ....XX.. ..XXX... ..XX....
........ ...XX... ........ .XX..XX. .XXXXX.. ...XX... .XXX..XX ........
........ ...XX... ........ XXXXXXXX ...XX.XX ..XX.... XX.XXXX. ........
........ ........ ........ .XX..XX. XXXXXXX. .XX...XX XX..XX.. ........
........ ...XX... ........ .XX..XX. ...XX... XX....XX .XXX.XX. ........
........ ........ ........ ........ ........ ........ ........ ........
;  (        )        *        +        ,        -        .        /
....XX.. ..XX.... ........ ........ ........ ........ ........ ......XX
...XX... ...XX... .XX..XX. ...XX... ........ ........ ........ .....XX.
..XX.... ....XX.. ..XXXX.. ...XX... ........ ........ ........ ....XX..
..XX.... ....XX.. XXXXXXXX .XXXXXX. ........ .XXXXXX. ........ ...XX...
..XX.... ....XX.. ..XXXX.. ...XX... ........ ........ ........ ..XX....
...XX... ...XX... .XX..XX. ...XX... ...XX... ........ ...XX... .XX.....
....XX.. ..XX.... ........ ........ ...XX... ........ ...XX... XX......
........ ........ ........ ........ ..XX.... ........ ........ ........
;  0        1        2        3        4        5        6        7
..XXXX.. ...XX... ..XXXX.. ..XXXX.. ....XX.. .XXXXXX. ...XXX.. .XXXXXX.
.XX..XX. ..XXX... .XX..XX. .XX..XX. ...XXX.. .XX..... ..XX.... .....XX.
.XX.XXX. .XXXX... .....XX. .....XX. ..XXXX.. .XXXXX.. .XX..... ....XX..
.XXXXXX. ...XX... ....XX.. ...XXX.. .XX.XX.. .....XX. .XXXXX.. ...XX...
.XXX.XX. ...XX... ...XX... .....XX. .XXXXXX. .....XX. .XX..XX. ..XX....
.XX..XX. ...XX... ..XX.... .XX..XX. ....XX.. .XX..XX. .XX..XX. ..XX....
..XXXX.. .XXXXXX. .XXXXXX. ..XXXX.. ....XX.. ..XXXX.. ..XXXX.. ..XX....
........ ........ ........ ........ ........ ........ ........ ........
;  8        9        :        ;        <        =        >        ?
..XXXX.. ..XXXX.. ........ ........ ....XX.. ........ ..XX.... ..XXXX..
.XX..XX. .XX..XX. ...XX... ...XX... ...XX... ........ ...XX... .XX..XX.
.XX..XX. .XX..XX. ...XX... ...XX... ..XX.... .XXXXXX. ....XX.. .....XX.
..XXXX.. ..XXXXX. ........ ........ .XX..... ........ .....XX. ....XX..
.XX..XX. .....XX. ........ ........ ..XX.... .XXXXXX. ....XX.. ...XX...
.XX..XX. ....XX.. ...XX... ...XX... ...XX... ........ ...XX... ........
..XXXX.. ..XXX... ...XX... ...XX... ....XX.. ........ ..XX.... ...XX...
........ ........ ........ ..XX.... ........ ........ ........ ........
;  @        A        B        C        D        E        F        G
..XXXX.. ...XX... .XXXXX.. ..XXXX.. .XXXX... .XXXXXX. .XXXXXX. ..XXXX..
.XX..XX. ..XXXX.. .XX..XX. .XX..XX. .XX.XX.. .XX..... .XX..... .XX..XX.
.XX.XXX. .XX..XX. .XX..XX. .XX..... .XX..XX. .XX..... .XX..... .XX.....
.XX.XXX. .XX..XX. .XXXXX.. .XX..... .XX..XX. .XXXXX.. .XXXXX.. .XX.XXX.
.XX.XX.. .XXXXXX. .XX..XX. .XX..... .XX..XX. .XX..... .XX..... .XX..XX.
.XX..... .XX..XX. .XX..XX. .XX..XX. .XX.XX.. .XX..... .XX..... .XX..XX.
..XXXX.. .XX..XX. .XXXXX.. ..XXXX.. .XXXX... .XXXXXX. .XX..... ..XXXXX.
........ ........ ........ ........ ........ ........ ........ ........
;  H        I        J        K        L        M        N        O
.XX..XX. ..XXXX.. ...XXXX. .XX..XX. .XX..... XX....XX .XX..XX. ..XXXX..
.XX..XX. ...XX... .....XX. .XX.XX.. .XX..... XXX..XXX .XXX.XX. .XX..XX.
.XX..XX. ...XX... .....XX. .XXXX... .XX..... XXXXXXXX .XXXXXX. .XX..XX.
.XXXXXX. ...XX... .....XX. .XXX.... .XX..... XX.XX.XX .XX.XXX. .XX..XX.
.XX..XX. ...XX... .XX..XX. .XXXX... .XX..... XX....XX .XX..XX. .XX..XX.
.XX..XX. ...XX... .XX..XX. .XX.XX.. .XX..... XX....XX .XX..XX. .XX..XX.
.XX..XX. ..XXXX.. ..XXXX.. .XX..XX. .XXXXXX. XX....XX .XX..XX. ..XXXX..
........ ........ ........ ........ ........ ........ ........ ........
;  P        Q        R        S        T        U        V        W
.XXXXX.. ..XXXX.. .XXXXX.. ..XXXX.. .XXXXXX. .XX..XX. .XX..XX. XX....XX
.XX..XX. .XX..XX. .XX..XX. .XX..XX. ...XX... .XX..XX. .XX..XX. XX....XX
.XX..XX. .XX..XX. .XX..XX. .XX..... ...XX... .XX..XX. .XX..XX. XX....XX
.XXXXX.. .XX..XX. .XXXXX.. ..XXXX.. ...XX... .XX..XX. .XX..XX. XX.XX.XX
.XX..... .XX.XXX. .XXXX... .....XX. ...XX... .XX..XX. .XX..XX. XXXXXXXX
.XX..... ..XXXX.. .XX.XX.. .XX..XX. ...XX... .XX..XX. ..XXXX.. XXX..XXX
.XX..... ....XXX. .XX..XX. ..XXXX.. ...XX... ..XXXX.. ...XX... XX....XX
........ ........ ........ ........ ........ ........ ........ ........
;  X        Y        Z        [        \        ]        ^        _
.XX..XX. .XX..XX. .XXXXXX. ..XXXX.. XX...... ..XXXX.. ...XX... ........
.XX..XX. .XX..XX. .....XX. ..XX.... .XX..... ....XX.. ..XXXX.. ........
..XXXX.. .XX..XX. ....XX.. ..XX.... ..XX.... ....XX.. .XX..XX. ........
...XX... ..XXXX.. ...XX... ..XX.... ...XX... ....XX.. ........ ........
..XXXX.. ...XX... ..XX.... ..XX.... ....XX.. ....XX.. ........ ........
.XX..XX. ...XX... .XX..... ..XX.... .....XX. ....XX.. ........ ........
.XX..XX. ...XX... .XXXXXX. ..XXXX.. ......XX ..XXXX.. ........ ........
........ ........ ........ ........ ........ ........ ........ XXXXXXXX
;  `        a        b        c        d        e        f        g
..XX.... ........ .XX..... ........ .....XX. ........ ...XXX.. ........
...XX... ........ .XX..... ........ .....XX. ........ ..XX.... ........
....XX.. ..XXXX.. .XXXXX.. ..XXXX.. ..XXXXX. ..XXXX.. ..XX.... ..XXXXX.
........ .....XX. .XX..XX. .XX..... .XX..XX. .XX..XX. .XXXXX.. .XX..XX.
........ ..XXXXX. .XX..XX. .XX..... .XX..XX. .XXXXXX. ..XX.... .XX..XX.
........ .XX..XX. .XX..XX. .XX..... .XX..XX. .XX..... ..XX.... ..XXXXX.
........ ..XXXXX. .XXXXX.. ..XXXX.. ..XXXXX. ..XXXX.. ..XX.... .....XX.
........ ........ ........ ........ ........ ........ ........ .XXXXX..
;  h        i        j        k        l        m        n        o
.XX..... ...XX... .....XX. .XX..... ..XXX... ........ ........ ........
.XX..... ........ ........ .XX..... ...XX... ........ ........ ........
.XXXXX.. ..XXX... ....XXX. .XX..XX. ...XX... XXX.XX.. .XXXXX.. ..XXXX..
.XX..XX. ...XX... .....XX. .XX.XX.. ...XX... XXXXXXX. .XX..XX. .XX..XX.
.XX..XX. ...XX... .....XX. .XXXX... ...XX... XX.X.XX. .XX..XX. .XX..XX.
.XX..XX. ...XX... .....XX. .XX.XX.. ...XX... XX.X.XX. .XX..XX. .XX..XX.
.XX..XX. ..XXXX.. .XX..XX. .XX..XX. ..XXXX.. XX.X.XX. .XX..XX. ..XXXX..
........ ........ ..XXXX.. ........ ........ ........ ........ ........
;  p        q        r        s        t        u        v        w
........ ........ ........ ........ ..XX.... ........ ........ ........
........ ........ ........ ........ ..XX.... ........ ........ ........
.XXXXX.. ..XXXXX. .XXXXX.. ..XXXXX. .XXXXX.. .XX..XX. .XX..XX. XX...XX.
.XX..XX. .XX..XX. .XX..XX. .XX..... ..XX.... .XX..XX. .XX..XX. XX.X.XX.
.XX..XX. .XX..XX. .XX..... ..XXXX.. ..XX.... .XX..XX. .XX..XX. XX.X.XX.
.XXXXX.. ..XXXXX. .XX..... .....XX. ..XX.... .XX..XX. ..XXXX.. XXXXXXX.
.XX..... .....XX. .XX..... .XXXXX.. ...XXX.. ..XXXXX. ...XX... .XX.XX..
.XX..... .....XX. ........ ........ ........ ........ ........ ........
;  x        y        z        {        |        }        ~
........ ........ ........ ....XXX. ...XX... .XXX.... ........
........ ........ ........ ...XX... ...XX... ...XX... ..XXX.XX
.XX..XX. .XX..XX. .XXXXXX. ...XX... ...XX... ...XX... .XX.XXX.
..XXXX.. .XX..XX. ....XX.. .XXX.... ...XX... ....XXX. ........
...XX... .XX..XX. ...XX... ...XX... ...XX... ...XX... ........
..XXXX.. ..XXXXX. ..XX.... ...XX... ...XX... ...XX... ........
.XX..XX. .....XX. .XXXXXX. ....XXX. ...XX... .XXX.... ........
........ .XXXXX.. ........ ........ ........ ........ ........
)art";

struct Font {
    std::array<std::array<uint8_t, 8>, kGlyphCount> glyphs{};
    int count = 0;
};

// Reads the drawing at compile time; a malformed block stops the build.
constexpr Font ParseArt(std::string_view art) {
    Font font;
    int block = 0;
    int row = 0;
    size_t pos = 0;
    while (pos < art.size()) {
        size_t end = art.find('\n', pos);
        if (end == std::string_view::npos) end = art.size();
        const std::string_view line = art.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line.front() == ';') continue;
        const int fields = static_cast<int>((line.size() + 1) / 9);
        if (line.size() != static_cast<size_t>(fields * 9 - 1)) throw "ragged art line";
        for (int field = 0; field < fields; ++field) {
            const int index = block * kPerBlock + field;
            if (field >= kPerBlock || index >= kGlyphCount) throw "too many glyphs";
            uint8_t bits = 0;
            for (int column = 0; column < 8; ++column) {
                const char pixel = line[field * 9 + column];
                if (pixel != 'X' && pixel != '.') throw "unknown pixel";
                if (pixel == 'X') bits = static_cast<uint8_t>(bits | (0x80 >> column));
            }
            font.glyphs[index][row] = bits;
            if (row == 7 && index + 1 > font.count) font.count = index + 1;
        }
        if (++row == 8) {
            row = 0;
            ++block;
        }
    }
    return font;
}

constexpr Font kFont = ParseArt(kArt);
static_assert(kFont.count == kGlyphCount, "every character from space to '~' is drawn");

}  // namespace

std::array<uint8_t, 8> BannerGlyph(uint8_t ch) {
    if (ch < kFirst || ch > kLast) return {};
    return kFont.glyphs[ch - kFirst];
}

}  // namespace zorvane
