#!/usr/bin/env python3
"""Writes the demo board's file sections: the files in each section's directory, a ZIP of
some of them, each section's list DIR<n>.BBS and the index FILES.BBS, exactly as the board
itself writes them when a section list is created and files are added to it.

Usage: tools/make-demo-files.py [BOARD_DIR]   (default: demo/ beside this script)
"""

import io
import os
import struct
import sys
import time
import zipfile
from pathlib import Path

# Every demo file carries this date, so the lists are the same on every run.
STAMP = (2026, 12, 1, 12, 0, 0)
MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()
OWN_LIST = "LISTING OF FILES IN THIS FILES SECTION"

# Section number, title and directory as VIRL.CNF names them.
SECTIONS = {
    1: ("Utilities", "FILES/UTILS"),
    2: ("Text Files", "FILES/TEXT"),
    3: ("Uploads", "FILES/UPLOADS"),
    4: ("Sysop Only", "FILES/SYSOP"),
}

TEXTS = {
    "MODEMS.TXT": [
        "Hayes modem commands in brief",
        "=============================",
        "",
        "ATZ      reset the modem to its stored settings",
        "ATE0     do not echo commands back",
        "ATV0     answer with numeric result codes",
        "ATX1     report the connect speed",
        "ATS0=0   do not answer by itself; the board sends ATA",
        "ATH0     hang up",
        "+++      (after a second of silence) back to command mode",
        "",
        "Result codes the board listens for: 1 CONNECT, 5 CONNECT 1200,",
        "10 CONNECT 2400.",
    ],
    "HISTORY.TXT": [
        "A short history of bulletin boards",
        "==================================",
        "",
        "Before the internet reached homes, people called each other's",
        "computers. One line, one caller at a time: you dialled, read the",
        "news, left messages, fetched a file or two and hung up so that the",
        "next caller could get through.",
        "",
        "The sysop watched from the console and could break in for a chat.",
    ],
    "TELNET.TXT": [
        "Calling this board by telnet",
        "============================",
        "",
        "The board answers telnet on port 2323 through its own virtual",
        "modem. Type   telnet 127.0.0.1 2323   and wait for the name prompt.",
        "A second caller gets a busy notice: there is only one line.",
    ],
    "ZIPNOTES.TXT": [
        "Unpacking ZIP archives",
        "======================",
        "",
        "VIRLDEMO.ZIP holds the text files of this board. Any unzip",
        "program unpacks it; (V)iew in the file menu shows what is inside.",
    ],
    "CALLER.TXT": [
        "A caller's first upload",
        "=======================",
        "",
        "Hello sysop! Here is a little text to say thanks for the board.",
    ],
    "PENDING.TXT": [
        "Waiting to be installed",
        "=======================",
        "",
        "This file lies in the uploads directory without an index entry.",
        "The sysop installs it with (I) in the file maintenance menu.",
    ],
    "SYSNOTES.TXT": [
        "Notes for the sysop",
        "===================",
        "",
        "Back up USERS\\USERIDS.BBS and FILES.BBS every week.",
        "Install new uploads from the file maintenance menu.",
    ],
}

# In order of arrival: (section, name, description). A section's own list comes first when
# the list was made with its header; the uploads list came into being with its first
# upload and has no header.
ENTRIES = [
    (1, "DIR1.BBS", OWN_LIST),
    (2, "DIR2.BBS", OWN_LIST),
    (4, "DIR4.BBS", OWN_LIST),
    (2, "MODEMS.TXT", "Hayes modem commands in brief"),
    (2, "HISTORY.TXT", "A short history of bulletin boards"),
    (2, "TELNET.TXT", "Calling this board by telnet"),
    (1, "VIRLDEMO.ZIP", "THE DEMO BOARD'S TEXT FILES IN ONE ZIP"),
    (1, "ZIPNOTES.TXT", "How to unpack ZIP archives"),
    (4, "SYSNOTES.TXT", "Notes for the sysop"),
    (3, "CALLER.TXT", "A caller's first upload"),
]
# Files on disk but not in the index.
UNLISTED = {3: ["PENDING.TXT"]}
HOME = {name: section for section, name, _ in ENTRIES} | {"PENDING.TXT": 3}


def dos_text(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def demo_zip():
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in ("MODEMS.TXT", "HISTORY.TXT", "TELNET.TXT"):
            info = zipfile.ZipInfo(name, date_time=STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, dos_text(TEXTS[name]))
    return buffer.getvalue()


def size_in_k(size):
    blocks = size // 128
    return max(1, min(9999, (blocks + 7) // 8))


def list_line(name, size, description):
    date = f"{MONTHS[STAMP[1] - 1]} {STAMP[0]}"
    return (f"{name:<12}  {size_in_k(size):>4}K Bytes   {date:<8}  "
            f"{description[:40]:<40}")


def header(title):
    rule = "\u2550" * 78  # code 205 of code page 437
    return [rule, " " * 16 + "<><>  " + title + " FILES SECTION  <><>", rule, " " * 19]


def entry_record(name, section, accesses=0):
    return struct.pack("<B14sBh", len(name), name.encode("ascii"), section, accesses)


def set_stamp(path):
    when = time.mktime(STAMP + (0, 0, -1))
    os.utime(path, (when, when))


def main(argv):
    board = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "demo"
    contents = {name: dos_text(lines) for name, lines in TEXTS.items()}
    contents["VIRLDEMO.ZIP"] = demo_zip()
    for name, section in HOME.items():
        if name.startswith("DIR"):
            continue
        path = board / SECTIONS[section][1] / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(contents[name])
        set_stamp(path)

    lists = {}
    for section, name, _ in ENTRIES:
        if name == f"DIR{section}.BBS":
            lists[section] = header(SECTIONS[section][0])
    index = b""
    for section, name, description in ENTRIES:
        folder = board / SECTIONS[section][1]
        if name == f"DIR{section}.BBS":
            # The list's own line gives the size of the list as it stood: its header.
            size = len("".join(line + "\r\n" for line in lists[section]).encode("cp437"))
        else:
            size = (folder / name).stat().st_size
        lists.setdefault(section, []).append(list_line(name, size, description))
        index += entry_record(name, section)

    for section, lines in lists.items():
        path = board / SECTIONS[section][1] / f"DIR{section}.BBS"
        path.write_bytes("".join(line + "\r\n" for line in lines).encode("cp437"))
        set_stamp(path)
    (board / "FILES.BBS").write_bytes(index)
    for section, (_, folder) in SECTIONS.items():
        placeholder = board / folder / ".keep"
        if placeholder.exists():
            placeholder.unlink()
    count = len(HOME) + len(lists) - sum(1 for n in HOME if n.startswith("DIR"))
    print(f"make-demo-files: wrote {count} files, {len(lists)} lists and "
          f"{len(ENTRIES)} index entries under {board}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
