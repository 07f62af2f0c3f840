#!/usr/bin/python3
"""Writes the bundled sample screen files under samples/: every screen of the door in its ANSI
(".ans") and plain-text (".asc") variant, in code page 437 with CR LF line ends.

Each screen leaves free the rows the door draws itself:
  title       rows 18 (from column 35), 20 and 23
  menu        rows 1-3 and 14-20 (the file starts on row 4)
  game        rows 1-4 and 9-18 (the file starts on row 4)
  no time     row 23 (the ENTER prompt)
  closing     rows 19-23 (the goodbye texts; the file starts on row 18)
The plain variants hold no escape sequences, so they start where the cursor stands and go down.

Run from the repository's root: /usr/bin/python3 scripts/make-samples.py
"""
import os

ESC = "\x1b"
RESET = ESC + "[0m"
# PC colour numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 white, +8
# bright) to the ANSI colour digits.
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")


def colour(fg, bg=0):
    return "%s[%d;3%d;4%dm" % (ESC, 1 if fg >= 8 else 0, ANSI_OF_PC[fg % 8], ANSI_OF_PC[bg % 8])


def at(row, col=1):
    return "%s[%d;%dH" % (ESC, row, col)


def centred_at(row, text, width=None):
    """Cursor position that centres `text` (its visible width) on `row`."""
    width = len(text) if width is None else width
    return at(row, (80 - width) // 2 + 1)


def write(name, lines):
    """Writes `lines` (Unicode text) as CP437, each line ended by CR LF."""
    for line in lines:
        visible = strip_escapes(line)
        assert len(visible) <= 79, (name, visible)
    data = "".join(line + "\r\n" for line in lines).encode("cp437")
    with open(os.path.join(SAMPLES, name), "wb") as out:
        out.write(data)


def strip_escapes(line):
    out, i = "", 0
    while i < len(line):
        if line[i] == ESC:
            i += 2
            while i < len(line) and not line[i].isalpha():
                i += 1
            i += 1
        else:
            out += line[i]
            i += 1
    return out


def plain(name, lines):
    for line in lines:
        assert ESC not in line, name
    write(name, lines)


# Banner letters, five rows high; each pixel is two character cells wide.
FONT = {
    "Z": ["#####", "   # ", "  #  ", " #   ", "#####"],
    "O": [" ### ", "#   #", "#   #", "#   #", " ### "],
    "R": ["#### ", "#   #", "#### ", "#  # ", "#   #"],
    "V": ["#   #", "#   #", "#   #", " # # ", "  #  "],
    "A": [" ### ", "#   #", "#####", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #"],
    "E": ["#####", "#    ", "#### ", "#    ", "#####"],
}


def banner(word):
    rows = []
    for r in range(5):
        cells = [FONT[ch][r].replace("#", "\u2588\u2588").replace(" ", "  ") for ch in word]
        rows.append(" ".join(cells))
    return rows


BANNER = banner("ZORVANE")
BANNER_COLOURS = [11, 11, 3, 9, 1]  # bright cyan down to blue
RULE = "\u2550"
BALLS = ["3", "1", "4", "1", "5"]
BALL_COLOURS = [12, 14, 10, 11, 13]
BALLS_WIDTH = 3 * len(BALLS) + 3 * (len(BALLS) - 1)
TAGLINE = "T H E   L O T T E R Y   D O O R"


def balls_ansi():
    text = ""
    for digit, fg in zip(BALLS, BALL_COLOURS):
        text += colour(fg) + "(" + colour(15) + digit + colour(fg) + ")   "
    return text.rstrip() + RESET


def title():
    width = len(BANNER[0])
    ans = []
    for i, (row, fg) in enumerate(zip(BANNER, BANNER_COLOURS)):
        ans.append(centred_at(3 + i, row) + colour(fg) + row + RESET)
    ans.append(centred_at(9, TAGLINE) + colour(14) + TAGLINE + RESET)
    ans.append(centred_at(10, "", 35) + colour(6) + "\u2500" * 35 + RESET)
    lines = [
        "Big-3   Big-4   Big-5",
        "Pick the digits, watch the draw, win the jackpot.",
        "Close is good too: a NearMatch pays in minutes.",
    ]
    ans.append(centred_at(12, lines[0]) + colour(15) + lines[0] + RESET)
    ans.append(centred_at(14, lines[1]) + colour(3) + lines[1] + RESET)
    ans.append(centred_at(15, lines[2]) + colour(3) + lines[2] + RESET)
    ans.append(centred_at(17, "", BALLS_WIDTH) + balls_ansi())
    # Row 18: a rule on either side of the version line the door writes from column 35.
    ans.append(at(18, 3) + colour(10) + RULE * 30 + RESET + at(18, 65) + colour(10) + RULE * 14
               + RESET)
    write("Zorvane.ans", ans)

    def middle(text):
        return " " * ((80 - len(text)) // 2) + text

    pad = " " * ((80 - width) // 2)
    asc = ["", ""] + [pad + row for row in BANNER]  # rows 1 to 7
    asc += ["", middle(TAGLINE), middle("-" * 35), "", middle(lines[0]), ""]
    asc += [middle(lines[1]), middle(lines[2]), "", middle("(3)   (1)   (4)   (1)   (5)")]
    assert len(asc) == 17, len(asc)  # the door's version line follows on row 18
    plain("Zorvane.asc", asc)


def box(width, rows, style="single"):
    """Top, middle rows and bottom of a box `width` wide around the texts in `rows`."""
    h, v, tl, tr, bl, br = ("\u2500", "\u2502", "\u250c", "\u2510", "\u2514", "\u2518")
    if style == "double":
        h, v, tl, tr, bl, br = ("\u2550", "\u2551", "\u2554", "\u2557", "\u255a", "\u255d")
    inner = width - 2
    return ([tl + h * inner + tr] + [v + r.ljust(inner)[:inner] + v for r in rows]
            + [bl + h * inner + br])


MENU_ROWS = [
    ("3", "Big-3", "pick three digits"),
    ("4", "Big-4", "pick four digits"),
    ("5", "Big-5", "pick five digits"),
]
MENU_FOOT = [
    "Every digit in place wins the jackpot; all but the first or the last",
    "one in place is a NearMatch. Jackpots are settled by your SysOp.",
]


def menu():
    width = 52
    left = (80 - width) // 2 + 1
    ans = []
    title_text = " Choose a game "
    ans.append(centred_at(5, title_text) + colour(14) + title_text + RESET)
    frame = colour(9)
    ans.append(at(6, left) + frame + "\u250c" + "\u2500" * (width - 2) + "\u2510" + RESET)
    row = 7
    for key, name, what in MENU_ROWS:
        inner = (colour(15) + "  [" + colour(11) + key + colour(15) + "]  " + colour(14)
                 + name.ljust(8) + colour(3) + what.ljust(width - 2 - 15) + RESET)
        ans.append(at(row, left) + frame + "\u2502" + inner + frame + "\u2502" + RESET)
        row += 1
    ans.append(at(row, left) + frame + "\u251c" + "\u2500" * (width - 2) + "\u2524" + RESET)
    row += 1
    keys = (colour(15) + "  [" + colour(11) + "I" + colour(15) + "]  " + colour(3)
            + "Instructions".ljust(16) + colour(15) + "[" + colour(11) + "E" + colour(15)
            + "]  " + colour(3) + "Back to the BBS".ljust(width - 2 - 7 - 16 - 5) + RESET)
    ans.append(at(row, left) + frame + "\u2502" + keys + frame + "\u2502" + RESET)
    row += 1
    ans.append(at(row, left) + frame + "\u2514" + "\u2500" * (width - 2) + "\u2518" + RESET)
    assert row <= 13
    for i, text in enumerate(MENU_FOOT):
        ans.append(centred_at(21 + i, text) + colour(8) + text + RESET)
    write("MM.ans", ans)

    pad = " " * (left - 1)
    body = ["  [%s]  %s%s" % (key, name.ljust(8), what) for key, name, what in MENU_ROWS]
    lines = box(width, body)
    lines = lines[:-1] + ["\u251c" + "\u2500" * (width - 2) + "\u2524",
                          "\u2502" + "  [I]  Instructions    [E]  Back to the BBS".ljust(width - 2)
                          + "\u2502", lines[-1]]
    asc = ["", " " * ((80 - len(title_text.strip())) // 2) + title_text.strip()]
    asc += [pad + l for l in lines]
    asc += [""] * (21 - 4 - len(asc))  # rows 14 to 20 are the door's
    asc += [" " * ((80 - len(t)) // 2) + t for t in MENU_FOOT]
    assert len(asc) == 19, len(asc)  # rows 4 to 22
    plain("MM.asc", asc)


INSTRUCTIONS = [
    ("", ""),
    ("", ""),
    ("h", "Zorvane runs three lotteries: Big-3, Big-4 and Big-5."),
    ("", "In Big-N you pick N digits from 0 to 9, one at a time; a digit may repeat"),
    ("", "and a pick may start with 0. Answer Y when your picks are right, or N to"),
    ("", "pick again (a second round of picking costs nothing more)."),
    ("", "The door then draws N digits, one a second, each under the pick above it."),
    ("", ""),
    ("j", "JACKPOT    every digit equal, in place. You win the game's prize and a"),
    ("", "           claim code; your SysOp settles the prize with you."),
    ("j", "NEARMATCH  the first N-1 or the last N-1 digits equal, in place. The"),
    ("", "           NearMatch minutes are added to your time at once."),
    ("", "The same digits in another order win nothing."),
    ("", ""),
    ("", "Each try costs the minutes shown on the selection screen. To play you need"),
    ("", "at least 3 minutes left, and more than one try costs."),
    ("", "A jackpot that has been won closes its game until your SysOp reopens it."),
    ("", ""),
    ("h", "At the selection screen: 3, 4 or 5 plays, I shows this text, E leaves."),
]


def instructions():
    # Shown line by line under the door's credit line on row 1 (so the first line is empty),
    # one page of at most 20 lines, then the ENTER prompt.
    assert len(INSTRUCTIONS) <= 20
    ans, asc = [], []
    for kind, text in INSTRUCTIONS:
        if not text:
            ans.append("")
            asc.append("")
            continue
        if kind == "h":
            ans.append("  " + colour(14) + text + RESET)
        elif kind == "j":
            ans.append("  " + colour(13) + text[:11] + colour(7) + text[11:] + RESET)
        else:
            ans.append("  " + colour(7) + text + RESET)
        asc.append("  " + text)
    write("Instruct.Ans", ans)
    plain("Instruct.Asc", asc)


GAME_HINT = "Pick one digit at a time, 0 to 9. Repeats and a leading 0 are fine."
GAME_FOOT = [
    "JACKPOT: every digit in place",
    "NEARMATCH: all but the first or the last digit in place",
]


def gameplay():
    ans = [centred_at(6, GAME_HINT) + colour(3) + GAME_HINT + RESET]
    width = 62
    left = (80 - width) // 2 + 1
    frame = colour(5)
    ans.append(at(19, left) + frame + "\u250c" + "\u2500" * (width - 2) + "\u2510" + RESET)
    for i, text in enumerate(GAME_FOOT):
        label, rest = text.split(":", 1)
        inner = " " + colour(13) + label + ":" + colour(7) + rest
        pad = width - 2 - 1 - len(text)
        ans.append(at(20 + i, left) + frame + "\u2502" + inner + " " * pad + frame + "\u2502"
                   + RESET)
    ans.append(at(22, left) + frame + "\u2514" + "\u2500" * (width - 2) + "\u2518" + RESET)
    write("gameplay.ans", ans)

    asc = ["", "", " " * ((80 - len(GAME_HINT)) // 2) + GAME_HINT]
    asc += [""] * (19 - 4 - len(asc))  # rows 7 to 18 are the door's
    asc += [" " * left_pad + l for l in box(width, [" " + t for t in GAME_FOOT])
            for left_pad in [left - 1]]
    assert len(asc) == 19, len(asc)  # rows 4 to 22
    plain("gameplay.asc", asc)


NO_TIME = [
    "Not enough time to play",
    "",
    "A try needs at least 3 minutes left, and more",
    "minutes left than one try costs.",
    "",
    "Come back on your next call and try your luck!",
]


def no_time():
    width = 56
    left = (80 - width) // 2 + 1
    frame = colour(12)
    ans = [at(7, left) + frame + "\u2554" + "\u2550" * (width - 2) + "\u2557" + RESET]
    for i, text in enumerate(NO_TIME):
        fg = 14 if i == 0 else 15 if i == 5 else 7
        inner = colour(fg) + text.center(width - 2)
        ans.append(at(8 + i, left) + frame + "\u2551" + inner + frame + "\u2551" + RESET)
    ans.append(at(8 + len(NO_TIME), left) + frame + "\u255a" + "\u2550" * (width - 2) + "\u255d"
               + RESET)
    write("NoTime.Ans", ans)

    asc = [""] * 6 + [" " * (left - 1) + l for l in
                      box(width, [t.center(width - 2) for t in NO_TIME], "double")]
    plain("Notime.Asc", asc)


CLOSING_LINE = "Thanks for playing Zorvane - the draws go on until your next call!"


def closing():
    # The door puts the cursor on row 18 and writes its goodbye texts below it; the picture
    # above is placed by cursor moves, the line on row 18 is where the file starts.
    ans = []
    for i, (row, fg) in enumerate(zip(BANNER, BANNER_COLOURS)):
        ans.append(centred_at(6 + i, row) + colour(fg) + row + RESET)
    ans.append(centred_at(13, "", BALLS_WIDTH) + balls_ansi())
    ans.append(centred_at(18, CLOSING_LINE) + colour(12) + CLOSING_LINE + RESET)
    write("CLOSING.ans", ans)
    plain("CLOSING.asc", [" " * ((80 - len(CLOSING_LINE)) // 2) + CLOSING_LINE])


def main():
    title()
    menu()
    instructions()
    gameplay()
    no_time()
    closing()


if __name__ == "__main__":
    main()
