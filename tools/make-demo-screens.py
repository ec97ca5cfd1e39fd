#!/usr/bin/env python3
"""Writes the demo board's display files (MENUS/*.ASC, *.ANS), bulletins (BULLETIN/BULLn.TXT) and
starter message base (MSGS/MESSAGES.BBS and the texts MSGS/On.MSG).

Every screen is described once here and rendered twice: a plain 7-bit ASCII version for mono
callers (and for colour-only callers, whom the board colours as a whole) and a code page 437
version with box and block characters and ANSI colours. Everything is checked before anything
is written: a screen must fit an 80 x 24 terminal together with the prompt the board sends after
it, and a menu must name exactly the keys its command table answers.

Usage: tools/make-demo-screens.py [BOARD_DIR]   (default: demo/ next to tools/)
"""

import re
import struct
import sys
from pathlib import Path

BOARD_NAME = "VIRL Demonstration Board"
MAX_WIDTH = 79  # column 80 would make many terminals wrap on their own
MAX_HEIGHT = 22  # leaves the rows the board's prompt lines need on a 24-row screen
BULLETIN_MAX_LINES = 16  # bulletins are paged every 16 lines; one page reads best
BOX_INNER = 74  # columns between a box's two side bars

# ---------------------------------------------------------------------------------------------
# ANSI markup. Text for the colour version carries tags such as {Y} (bright yellow) or {W/b}
# (bright white on blue). Lower case is the normal colour, upper case the bright one, k is dark
# grey; a background is always one of the lower-case letters.

_FG = {"x": 30, "r": 31, "g": 32, "y": 33, "b": 34, "m": 35, "c": 36, "w": 37}
_BG = {"x": 40, "r": 41, "g": 42, "y": 43, "b": 44, "m": 45, "c": 46, "w": 47}
_TAG = re.compile(r"\{([a-zA-Z])(?:/([a-z]))?\}")
_SGR = re.compile(rb"\x1b\[[0-9;]*m")
RESET = "\x1b[0m"


def _attr(fg, bg):
    bold = fg.isupper() or fg == "k"
    code = 30 if fg == "k" else _FG[fg.lower()]
    return (bold, code, _BG[bg or "x"])


def _sgr(attr):
    bold, fg, bg = attr
    return "\x1b[0;" + ("1;" if bold else "") + f"{fg};{bg}m"


def plain(markup):
    """The visible text of a markup string."""
    return _TAG.sub("", markup)


def render_ans(lines):
    """Markup lines to one string with SGR sequences, sent only where the colour changes.

    A line never ends on a coloured background (a scrolling terminal would paint the next row
    with it), and the screen ends with a reset so that the board's own text is not coloured.
    """
    out = []
    current = None  # None: the terminal's own colours, as after a reset

    def emit(text, attr):
        nonlocal current
        on_black = current is None or current[2] == 40
        # Blanks on black look the same in any foreground; no sequence needed for them.
        if attr != current and not (text.strip() == "" and on_black and attr[2] == 40):
            out.append(_sgr(attr))
            current = attr
        out.append(text)

    for index, line in enumerate(lines):
        pos = 0
        pending = current or _attr("w", None)
        for match in _TAG.finditer(line):
            if match.start() > pos:
                emit(line[pos:match.start()], pending)
            pos = match.end()
            pending = _attr(match.group(1), match.group(2))
        if len(line) > pos:
            emit(line[pos:], pending)
        if index == len(lines) - 1 or (current is not None and current[2] != 40):
            out.append(RESET)
            current = None
        out.append("\r\n")
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# Building blocks. Each returns Rows: the ASCII lines and the markup lines of one piece of a
# screen. The two versions may differ in height (the ASCII logo needs a fifth row).


class Rows:
    def __init__(self, asc, ans):
        self.asc = list(asc)
        self.ans = list(ans)

    def __add__(self, other):
        return Rows(self.asc + other.asc, self.ans + other.ans)

    @staticmethod
    def of_pairs(pairs):
        pairs = list(pairs)
        return Rows([asc for asc, _ in pairs], [ans for _, ans in pairs])


# The big "VIRL" of the colour screens: 8 pixel rows, drawn two to a text row with half blocks.
_LOGO_PIXELS = {
    "V": ["##...##", "##...##", "##...##", "##...##", ".##.##.", ".##.##.", "..###..", "...#..."],
    "I": ["######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "######"],
    "R": ["######.", "##...##", "##...##", "######.", "##.##..", "##..##.", "##...##", "##...##"],
    "L": ["##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "#######"],
}
# The same word for ASCII screens: 5 rows, each pixel two '#' wide.
_ASCII_LOGO_PIXELS = {
    "V": ["#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "R": ["####.", "#...#", "####.", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#####"],
}
_LOGO_SHADES = ["W", "C", "c", "B"]  # top row brightest, fading downwards


def _half_blocks(top, bottom):
    cells = {("#", "#"): "\u2588", ("#", "."): "\u2580", (".", "#"): "\u2584", (".", "."): " "}
    return "".join(cells[(t, b)] for t, b in zip(top, bottom))


def banner(subtitle):
    """The big VIRL with "Demonstration Board" beside it and a subtitle underneath."""
    ans_rows = []
    for row in range(4):
        parts = [_half_blocks(_LOGO_PIXELS[ch][2 * row], _LOGO_PIXELS[ch][2 * row + 1])
                 for ch in "VIRL"]
        ans_rows.append("  " + "  ".join(parts))
    logo_width = len(ans_rows[0])
    beside = ["", "{W}Demonstration Board", "{b}" + "\u2580" * 19, "{c}" + subtitle]
    ans = ["{" + shade + "}" + (art.ljust(logo_width) + "     " + text if text else art.rstrip())
           for shade, art, text in zip(_LOGO_SHADES, ans_rows, beside)]

    asc_rows = []
    for row in range(5):
        parts = ["".join("##" if p == "#" else "  " for p in _ASCII_LOGO_PIXELS[ch][row])
                 for ch in "VIRL"]
        asc_rows.append("  " + "  ".join(parts))
    beside_asc = ["", "", "Demonstration Board", "===================", subtitle]
    asc = [art + "    " + text for art, text in zip(asc_rows, beside_asc)]
    return Rows(asc, ans)


def plate(title, accent="b"):
    """A screen's name on a solid plate, with the board's name beside it."""
    label = "  " + title + "  "
    width = len(label)
    asc = [" +" + "-" * width + "+",
           " |" + label + "|   " + BOARD_NAME,
           " +" + "-" * width + "+"]
    ans = [" {" + accent + "}" + "\u2584" * width,
           " {W/" + accent + "}" + label + "{c}   " + BOARD_NAME,
           " {" + accent + "}" + "\u2580" * width]
    return Rows(asc, ans)


def blank():
    return Rows([""], [""])


def text(lines, colour="w", indent=1):
    """Loose lines below or between boxes."""
    pad = " " * indent
    return Rows.of_pairs((pad + plain(line), pad + "{" + colour + "}" + line) for line in lines)


def box(rows, title=None, accent="b"):
    """A frame around content rows; its title, when given, sits in the top edge."""
    f = "{" + accent.upper() + "}"
    asc_top = "=" * BOX_INNER
    ans_top = "\u2550" * BOX_INNER
    if title:
        label = " " + title + " "
        rest = BOX_INNER - len(label) - 3
        asc_top = "=[" + label + "]" + "=" * rest
        ans_top = "\u2550\u2561{Y}" + label + f + "\u255e" + "\u2550" * rest
    out = [(" +" + asc_top + "+", " " + f + "\u2554" + ans_top + "\u2557")]
    content = blank() + rows + blank()
    for asc, ans in zip(content.asc, content.ans, strict=True):
        fill = BOX_INNER - len(plain(ans))
        if len(asc) > BOX_INNER or fill < 0:
            raise SystemExit(f"make-demo-screens: box row too wide: {asc!r}")
        out.append((" |" + asc.ljust(BOX_INNER) + "|",
                    " " + f + "\u2551" + ans + " " * fill + f + "\u2551"))
    out.append((" +" + "=" * BOX_INNER + "+",
                " " + f + "\u255a" + "\u2550" * BOX_INNER + "\u255d"))
    return Rows.of_pairs(out)


def paragraph(lines, colour="w", indent=3):
    """Content rows for a box."""
    return Rows.of_pairs((" " * indent + plain(line), " " * indent + "{" + colour + "}" + line)
                         for line in lines)


def command_rows(commands, columns=2, accent="b"):
    """Commands as "[K] Description", filled down the first column, then the next."""
    per_column = -(-len(commands) // columns)
    column_width = (BOX_INNER - 3) // columns
    f = "{" + accent.upper() + "}"
    rows = []
    for r in range(per_column):
        asc, ans = "   ", "   "
        for c in range(columns):
            i = c * per_column + r
            if i >= len(commands):
                break
            key, description = commands[i]
            cell = f"[{key}] {description}"
            asc += cell.ljust(column_width) if c < columns - 1 else cell
            ans += (f + "[{Y}" + key + f + "] {W}" + description
                    + (" " * (column_width - len(cell)) if c < columns - 1 else ""))
        rows.append((asc.rstrip(), ans))
    return Rows.of_pairs(rows)


# ---------------------------------------------------------------------------------------------
# The screens. `keys` lists the keys (or numbers) a menu answers, so the check below can prove
# the screen names every one of them and nothing else. `lines_after` counts the rows the board
# sends after the file before it waits for the caller.

SCREENS = {}


def screen(name, rows, keys=None, lines_after=2):
    SCREENS[name] = {"rows": rows, "keys": keys, "lines_after": lines_after}


def menu(name, title, commands, footer, columns=2, lines_after=2, gap=False, accent="b"):
    """A menu screen in the accent colour of its area; `gap` ends it with an empty row where the
    board sends none before its prompt."""
    rows = (plate(title, accent) + blank()
            + box(command_rows(commands, columns, accent), accent=accent) + blank() + text(footer))
    if gap:
        rows += blank()
    screen(name, rows, keys=[key for key, _ in commands], lines_after=lines_after)


MAIN_COMMANDS = [
    ("B", "Bulletins"),
    ("C", "Change Your Settings"),
    ("D", "Doors"),
    ("F", "File Sections"),
    ("H", "Help - Show This Menu"),
    ("L", "Log Of Recent Callers"),
    ("M", "Messages"),
    ("P", "Page The Sysop"),
    ("S", "Sign Off"),
    ("U", "User List"),
    ("W", "Welcome Screens Again"),
]
screen("MAINMENU",
       banner("a dial-up bulletin board") + blank()
       + box(command_rows(MAIN_COMMANDS), title="MAIN MENU") + blank()
       + text(["Press the letter of your choice."], colour="c") + blank(),
       keys=[key for key, _ in MAIN_COMMANDS])

BULLETINS = [
    ("1", "Welcome To The Demonstration Board"),
    ("2", "Finding Your Way Around"),
    ("3", "Message And File Sections"),
]
menu("BULLET", "BULLETINS", BULLETINS,
     ["Type a bulletin number and press ENTER (* reads bulletin 1).",
      "ENTER alone returns to the main menu."], columns=1)

DOORS = [
    ("1", "Guess-A-Number - find the board's number from 1 to 100"),
]
menu("DOORS", "DOORS", DOORS,
     ["Type a door number and press ENTER; you come back here when it ends.",
      "ENTER alone returns to the main menu."], columns=1, lines_after=1, gap=True,
     accent="c")

MESSAGE_COMMANDS = [
    ("A", "All - Read From A Message On"),
    ("E", "Enter A New Message"),
    ("F", "From - Messages By A Sender"),
    ("M", "Menu - Show This Menu"),
    ("N", "New Messages Since Last Read"),
    ("R", "Review Headers Only"),
    ("S", "Section - Read One Section"),
    ("T", "To - Messages To Someone"),
    ("U", "Upload A Message (ASCII)"),
]
menu("CHKMAIL", "MESSAGE MENU", MESSAGE_COMMANDS,
     ["ENTER alone leaves the message menu."], lines_after=3, accent="g")

menu("ECHO1", "MESSAGE SECTIONS", [("1", "General Discussion")],
     ["Type the number of a section and press ENTER."], columns=1, accent="g")
menu("ECHO2", "MESSAGE SECTIONS", [("1", "General Discussion"), ("2", "Private Mail")],
     ["Type the number of a section and press ENTER."], columns=1, accent="g")

FILE_COMMANDS = [
    ("D", "Download A File"),
    ("F", "File Listing By Section"),
    ("K", "Keyword Search"),
    ("Q", "Quit To The Main Menu"),
    ("S", "Sign Off"),
    ("T", "Type A Text File"),
    ("U", "Upload A File"),
    ("V", "View An Archive"),
    ("W", "Where Is A File?"),
    ("?", "Show This Menu"),
]
menu("FILEMENU", "FILE MENU", FILE_COMMANDS,
     ["Press the letter of your choice."], gap=True, accent="m")

FILE_SECTIONS = [
    ("1", "Utilities    - programs and tools"),
    ("2", "Text Files   - articles and documents"),
    ("3", "Uploads      - files sent in by callers"),
    ("4", "Sysop Only   - restricted"),
]
menu("FILESECT", "FILE SECTIONS", FILE_SECTIONS,
     ["Type a section number and press ENTER; ENTER alone goes back."], columns=1,
     accent="m")

SYSOP_COMMANDS = [
    ("B", "Board Events: View/Delete"),
    ("C", "Change A User's Record"),
    ("D", "DOS Shell"),
    ("F", "File Maintenance"),
    ("K", "Kill (Purge) Users"),
    ("L", "Log Of Calls: View/Delete"),
    ("M", "Message Menu"),
    ("P", "Pack The Message Base"),
    ("R", "Restore Purged Users"),
    ("S", "Sysop Comments: View/Delete"),
    ("T", "Toggle Printer Echo"),
    ("U", "User List"),
]
menu("SYSOP1", "SYSOP MAINTENANCE", SYSOP_COMMANDS,
     ["ENTER alone leaves maintenance."], lines_after=1, gap=True, accent="r")

FILE_MAINTENANCE_COMMANDS = [
    ("D", "DOS Shell"),
    ("E", "Edit A File's Entry"),
    ("I", "Install An Upload"),
    ("K", "Keyword Search"),
    ("L", "List A Section"),
    ("T", "Type A Text File"),
    ("V", "View An Archive"),
    ("W", "Where Is A File?"),
]
menu("SYSOP2", "FILE MAINTENANCE", FILE_MAINTENANCE_COMMANDS,
     ["ENTER alone returns to the previous menu."], accent="r")

screen("WELCOME",
       banner("welcomes you") + blank()
       + box(paragraph([
           "{W}Welcome, and thank you for calling!",
           "",
           "This board shows what VIRL can do. Look around freely:",
           "",
           "  {Y}Bulletins{w}  - news about the board, from the main menu",
           "  {Y}Messages{w}   - public talk and private mail",
           "  {Y}Files{w}      - utilities and text files to download",
           "  {Y}Doors{w}      - outside programs: try Guess-A-Number",
           "",
           "Your time for today is shown under the main menu.",
       ]), title="WELCOME"))

screen("RULES",
       plate("HOUSE RULES") + blank()
       + box(paragraph([
           "{Y}1.{W} Use your real first and last name.",
           "{Y}2.{W} One account per person, please.",
           "{Y}3.{W} Be courteous; no insults, threats or spam.",
           "{Y}4.{W} Upload only files you have the right to share.",
           "{Y}5.{W} Private mail stays private; do not repost it.",
           "{Y}6.{W} Keep messages in the section they belong to.",
           "",
           "{c}Callers who ignore the rules lose their access.",
       ])))

screen("HOWDY",
       plate("HOWDY!", "g") + blank()
       + box(paragraph([
           "{W}Howdy, and welcome!",
           "",
           "The sysop says hello and hopes you enjoy your stay.",
           "If you have a question, page the sysop from the main menu -",
           "and if nobody answers, leave a comment instead.",
       ])))

screen("GOODBYE",
       banner("hopes to see you again") + blank()
       + box(paragraph([
           "{W}Thanks for calling the VIRL Demonstration Board!",
           "",
           "Before you hang up you may leave the sysop a comment.",
           "Come back soon!",
       ]), title="SIGNING OFF") + blank()
       + text(["Answer Y below to hang up, or N to stay online."], colour="c")
       + blank(),
       lines_after=3)

screen("INFO",
       plate("NEW CALLER") + blank()
       + text(["{W}Welcome aboard! Below is what you told us about yourself.",
               "To change an entry, type its number and press ENTER;",
               "press ENTER alone when everything is right."], colour="w") + blank(),
       lines_after=12)

screen("NOCHAT",
       plate("SYSOP NOT AVAILABLE", "r") + blank()
       + box(paragraph([
           "{W}Sorry, the sysop cannot chat right now.",
           "",
           "You can leave a comment instead; the sysop reads every one.",
       ])),
       lines_after=2)

# ---------------------------------------------------------------------------------------------
# Bulletins: plain CR LF text, one page each, headed by the title the bulletin menu gives them.

BULLETIN_BODIES = {
    1: [
        "This is the demonstration board that comes with VIRL. It has one line,",
        "two message sections and four file sections, so every part of the board",
        "can be tried in a few minutes.",
        "",
        "New callers are validated as soon as they register: you can read and",
        "write messages and browse the open file sections right away. The doors",
        "open to callers whom the sysop has given a higher access level.",
        "",
        "Enjoy your visit, and leave the sysop a comment on your way out.",
    ],
    2: [
        "* Menus take one letter, shown in brackets; with hotkeys on, no ENTER.",
        "* Number prompts (bulletins, sections, doors) take a number and ENTER;",
        "  ENTER alone takes you back.",
        "* Your time for today is shown under the main menu.",
        "* (C)hange Your Settings sets your password, screen type, hotkeys and",
        "  expert mode. Experts see short command lines instead of full menus;",
        "  (H)elp at the main menu and (?) in the file menu show the full ones.",
        "* Long texts pause every 16 lines; Q stops them.",
    ],
    3: [
        "Message sections",
        "  1  General Discussion   public talk about anything",
        "  2  Private Mail         mail between callers",
        "",
        "File sections",
        "  1  Utilities            programs and tools",
        "  2  Text Files           articles and documents",
        "  3  Uploads              files sent in by callers",
        "  4  Sysop Only           the sysop's own shelf",
        "",
        "Please upload only files you have the right to share.",
    ],
}

# ---------------------------------------------------------------------------------------------
# Checks. Nothing is written unless every file passes.

_KEY = re.compile(r"\[(.)\]")


def _lines_of(data):
    if not data.endswith(b"\r\n"):
        return None
    body = data[:-2].split(b"\r\n")
    if any(b"\r" in line or b"\n" in line for line in body):
        return None
    return body


def check_display(name, ext, data, keys, lines_after):
    problems = []
    lines = _lines_of(data)
    if lines is None:
        return [f"{name}{ext}: every line must end in CR LF, with no stray CR or LF"]
    height_cap = min(MAX_HEIGHT, 24 - lines_after)
    if len(lines) > height_cap:
        problems.append(f"{name}{ext}: {len(lines)} lines, at most {height_cap} fit")
    visible_lines = []
    for number, line in enumerate(lines, 1):
        if ext == ".ANS":
            if b"\x1b[2J" in line:
                problems.append(f"{name}{ext} line {number}: the board clears the screen itself")
            visible = _SGR.sub(b"", line)
            if b"\x1b" in visible:
                problems.append(f"{name}{ext} line {number}: escape that is not a colour")
            # Box-drawing and block characters only, besides printable ASCII.
            bad = [b for b in visible if not (0x20 <= b <= 0x7E or 0xB0 <= b <= 0xDF)]
        else:
            visible = line
            bad = [b for b in visible if not 0x20 <= b <= 0x7E]
        if bad:
            problems.append(f"{name}{ext} line {number}: bytes {sorted(set(bad))} not allowed")
        if len(visible) > MAX_WIDTH:
            problems.append(f"{name}{ext} line {number}: {len(visible)} columns")
        visible_lines.append(visible.decode("cp437"))
    if ext == ".ANS" and not lines[-1].endswith(RESET.encode()):
        problems.append(f"{name}{ext}: must end with a colour reset")
    if keys is not None:
        shown = _KEY.findall("\n".join(visible_lines))
        if sorted(shown) != sorted(keys):
            problems.append(f"{name}{ext}: shows keys {shown}, the menu answers {keys}")
    return problems


def check_bulletin(name, data):
    lines = _lines_of(data)
    if lines is None:
        return [f"{name}: every line must end in CR LF, with no stray CR or LF"]
    problems = []
    if len(lines) > BULLETIN_MAX_LINES:
        problems.append(f"{name}: {len(lines)} lines, one page is {BULLETIN_MAX_LINES}")
    for number, line in enumerate(lines, 1):
        if any(not 0x20 <= b <= 0x7E for b in line):
            problems.append(f"{name} line {number}: not printable ASCII")
        if len(line) > MAX_WIDTH:
            problems.append(f"{name} line {number}: {len(line)} columns")
    return problems


# ---------------------------------------------------------------------------------------------
# The starter message base: a thread with replies in the public section, a public note in the
# private section and one private message, so that a new caller meets a living base. Sender 0
# is shown as the sysop; nothing is addressed to a user record, so no caller finds it as mail.
# Fields: number, from, to, subject, private, section, reply (0 = none), text lines.

MESSAGE_TEXT_WIDTH = 72
MESSAGE_MAX_LINES = 40

DEMO_MESSAGES = [
    (1, 0, 0, "WELCOME ALL", 0, 1, 2, [
        "Welcome to the message base of the VIRL demonstration board.",
        "",
        "Read on with ENTER, answer with R, and see the replies to a message",
        "with S. Messages to you alone are shown at every logon until read.",
    ]),
    (2, 0, 0, "MSG 1", 0, 1, 0, [
        "This is a reply: its subject names the message it answers.",
        "Press S on the first message of a thread to read all its replies.",
    ]),
    (3, 0, 0, "MSG 1", 0, 1, 0, [
        "A second reply. A thread keeps its subject when replies are",
        "answered in turn.",
    ]),
    (4, 0, 0, "BOARD NEWS", 0, 1, 0, [
        "E at the message menu writes a new message; U sends one from your",
        "terminal as an ASCII upload. Forty lines at most, please.",
    ]),
    (5, 0, 0, "PRIVATE AREA", 0, 2, 0, [
        "Section 2 is for private mail. Callers from access level 2 on may",
        "read and write here; a private message is seen only by its sender,",
        "its addressee and the sysop.",
    ]),
    (6, 0, 0, "SYSOP NOTES", 1, 2, 0, [
        "Only the sysop sees this one: pack the base now and then from the",
        "maintenance menu.",
    ]),
]


def message_header(number, sender, addressee, subject, private, section, reply):
    raw = subject.encode("ascii")
    return struct.pack("<hhhB14sBBBhB", number, sender, addressee, len(raw), raw, private,
                       section, 0, reply, 0)


def build_messages():
    """The message base's files, and what is wrong with them."""
    files, problems = {}, []
    index = b""
    for number, sender, addressee, subject, private, section, reply, lines in DEMO_MESSAGES:
        if len(subject) > 14:
            problems.append(f"message {number}: subject longer than 14 characters")
        if len(lines) > MESSAGE_MAX_LINES:
            problems.append(f"message {number}: more than {MESSAGE_MAX_LINES} lines")
        for line in lines:
            if len(line) > MESSAGE_TEXT_WIDTH or any(not " " <= c <= "~" for c in line):
                problems.append(f"message {number}: line too long or not printable ASCII")
            if line.startswith("."):
                problems.append(f"message {number}: a line may not start with a full stop")
        index += message_header(number, sender, addressee, subject, private, section, reply)
        files[f"MSGS/O{number}.MSG"] = "".join(line + "\r\n" for line in lines).encode("ascii")
    files["MSGS/MESSAGES.BBS"] = index
    return files, problems


def build():
    files = {}
    for name, layout in SCREENS.items():
        asc = "".join(row.rstrip() + "\r\n" for row in layout["rows"].asc)
        files[f"MENUS/{name}.ASC"] = (asc.encode("ascii"), name, ".ASC", layout)
        ans = render_ans(layout["rows"].ans)
        files[f"MENUS/{name}.ANS"] = (ans.encode("cp437"), name, ".ANS", layout)
    for number, title in BULLETINS:
        heading = f"Bulletin {number} - {title}"
        lines = [heading, "=" * len(heading), ""] + BULLETIN_BODIES[int(number)]
        data = "".join(line + "\r\n" for line in lines).encode("ascii")
        files[f"BULLETIN/BULL{number}.TXT"] = (data, None, None, None)
    return files


def main(argv):
    board = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "demo"
    files = build()
    problems = []
    if sorted(int(n) for n, _ in BULLETINS) != sorted(BULLETIN_BODIES):
        problems.append("BULLET lists other bulletins than those written")
    for path, (data, name, ext, layout) in files.items():
        if name is None:
            problems += check_bulletin(path, data)
        else:
            problems += check_display(name, ext, data, layout["keys"], layout["lines_after"])
    message_files, message_problems = build_messages()
    problems += message_problems
    if problems:
        print("make-demo-screens: nothing written, because:", file=sys.stderr)
        for problem in problems:
            print("  " + problem, file=sys.stderr)
        return 1
    for path, (data, *_rest) in files.items():
        target = board / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
    for path, data in message_files.items():
        target = board / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
    for folder in ("MENUS", "BULLETIN", "MSGS"):
        placeholder = board / folder / ".keep"
        if placeholder.exists():
            placeholder.unlink()
    print(f"make-demo-screens: wrote {len(files) + len(message_files)} files under {board}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
