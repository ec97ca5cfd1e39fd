#!/usr/bin/env python3
"""Soak test: many calls in a row to a running board over real telnet.

Starts the built board on a scratch copy of the demo board (or attaches to one already
running with --attach PID --port N), makes N calls one after the other and reports the
board's open descriptors (/proc/PID/fd) and resident memory (VmRSS) before the first call
and after the last one, with a few samples in between.

Each call connects, answers the telnet offers and the terminal probe, waits for the name
prompt and then either hangs up at once (--hang-up) or logs on as a caller and signs off
with S. The first call of a fresh board registers that caller.

The board it starts has short modem strings and no modem delay (so a call takes about a
second, not ten) and VIRL_HAMMER=off, since a thousand calls in a row from one address
are exactly what the guard against ringing peers stops. Standard library only.

    tools/soak.py --calls 1000
    tools/soak.py --calls 50 --hang-up
"""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
BINARY, ECHO, SGA = 0, 1, 3

NAME_PROMPT = b"What Is Your First & Last Name? "
CALLER = "SOAK TESTER"
PASSWORD = "SOAKPASS"

# Quick modem strings: numeric results (V0), no echo; answering with ATA.
SOAK_SETTINGS = {
    "MODMSTR": "ATE0V0S0=0{",
    "MODMRES": "",
    "MODMHNG": "",
    "MDMDELY": "0",
}


class Call:
    """One telnet connection: answers the negotiation, collects the screen as bytes."""

    def __init__(self, port, timeout):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.sock.settimeout(timeout)
        self.timeout = timeout
        self.seen = b""
        self.pending = b""

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass

    def send(self, text):
        self.sock.sendall(text.encode("ascii") if isinstance(text, str) else text)

    def _take(self, data):
        data = self.pending + data
        self.pending = b""
        out = bytearray()
        i = 0
        while i < len(data):
            b = data[i]
            if b != IAC:
                out.append(b)
                i += 1
                continue
            if i + 1 >= len(data):
                self.pending = data[i:]
                break
            cmd = data[i + 1]
            if cmd == IAC:
                out.append(IAC)
                i += 2
            elif cmd in (WILL, WONT, DO, DONT):
                if i + 2 >= len(data):
                    self.pending = data[i:]
                    break
                opt = data[i + 2]
                if cmd == WILL:
                    # Echo and go-ahead from the board are welcome; binary is not needed.
                    self.send(bytes([IAC, DO if opt in (ECHO, SGA) else DONT, opt]))
                elif cmd == DO:
                    self.send(bytes([IAC, WONT, opt]))
                i += 3
            elif cmd == SB:
                end = data.find(bytes([IAC, SE]), i)
                if end < 0:
                    self.pending = data[i:]
                    break
                i = end + 2
            else:
                i += 2
        if b"\x1b[6n" in out:
            # The terminal probe: a code page 437 terminal stands in column 4 after the
            # box character's three UTF-8 bytes.
            self.send(b"\x1b[1;4R")
        self.seen += bytes(out)

    def wait_for(self, text):
        """Reads until `text` arrives after what was seen so far; False on hang-up."""
        start = len(self.seen)
        deadline = time.monotonic() + self.timeout
        while text not in self.seen[max(0, start - len(text)):]:
            if time.monotonic() > deadline:
                raise TimeoutError("no %r; last: %r" % (text, self.seen[-200:]))
            try:
                data = self.sock.recv(4096)
            except socket.timeout:
                continue
            if not data:
                return False
            self._take(data)
        return True

    def wait_closed(self):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            try:
                data = self.sock.recv(4096)
            except socket.timeout:
                continue
            except OSError:
                return
            if not data:
                return
            self._take(data)
        raise TimeoutError("the board did not hang up")


def answer_through(call, steps):
    for text, keys in steps:
        if not call.wait_for(text.encode("ascii")):
            raise RuntimeError("hung up before %r" % text)
        call.send(keys)


def pass_pauses(call, until):
    """Answers every "Press Enter To Continue" until `until` shows."""
    marker = until.encode("ascii")
    pause = b"Press Enter To Continue "
    marker_from = len(call.seen)
    searched = len(call.seen)
    deadline = time.monotonic() + call.timeout
    while True:
        if marker in call.seen[marker_from:]:
            return
        found = call.seen.find(pause, searched)
        if found >= 0:
            searched = found + len(pause)
            call.send("\r")
            continue
        if time.monotonic() > deadline:
            raise TimeoutError("no %r; last: %r" % (until, call.seen[-200:]))
        try:
            data = call.sock.recv(4096)
        except socket.timeout:
            continue
        if not data:
            raise RuntimeError("hung up before %r" % until)
        call._take(data)


def register(call):
    call.send(CALLER + "\r")
    answer_through(call, [
        ("Your Name Is %s (Y/N)? " % CALLER, "Y"),
        ("Select Password : ", PASSWORD + "\r"),
        ("Once more please: ", PASSWORD + "\r"),
        ("Do you want hotkeys (Y/N)? ", "Y\r"),
        ("IBM Compatible Computer (Y/N)? ", "Y"),
        ("Select Option: ", "1"),
        ("Do you want a prompt bell (Y/N)? ", "N"),
        ("Phone Number (XXX-XXX-XXXX): ", "5551234567"),
        (" Correct (Y/N)? ", "Y"),
        ("Street Address? ", "12 Main Street\r"),
        (" Correct (Y/N)? ", "Y"),
        ("City, State (XX), Zip? ", "Springfield, IL 62701\r"),
        (" Correct (Y/N)? ", "Y"),
        (" Select Option or Press (ENTER) To Exit: ", "\r"),
    ])


def log_on(call):
    call.send(CALLER + "\r")
    answer_through(call, [
        ("Password    ? ", PASSWORD + "\r"),
    ])


def sign_off(call):
    pass_pauses(call, " Select Option: ")
    call.send("S")
    answer_through(call, [("Disconnect, are you sure (Y/N)? ", "Y"),
                          ("Leave any comments (Y/N)? ", "N")])
    call.wait_closed()


def one_call(port, timeout, mode, first):
    """One call; returns how many times the line was busy before it was answered."""
    busy = 0
    while True:
        call = Call(port, timeout)
        if call.wait_for(NAME_PROMPT):
            break
        call.close()
        if b"BUSY" not in call.seen:
            raise RuntimeError("hung up before the name prompt: %r" % call.seen[-200:])
        busy += 1  # still hanging up the last call: ring again in a moment
        time.sleep(0.2)
    try:
        if mode == "hang-up":
            return busy
        if first:
            register(call)
        else:
            log_on(call)
        sign_off(call)
        return busy
    finally:
        call.close()


def descriptors(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def sample(pid):
    return descriptors(pid), resident_kib(pid)


def wait_for_port(port, process, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process is not None and process.poll() is not None:
            raise RuntimeError("the board ended with status %d" % process.returncode)
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError("the board does not listen on port %d" % port)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_board(binary, demo, port):
    board = tempfile.mkdtemp(prefix="virl-soak-")
    shutil.copytree(demo, board, dirs_exist_ok=True)
    cnf = os.path.join(board, "VIRL.CNF")
    with open(cnf, "rb") as f:
        lines = f.read().split(b"\r\n")
    out = []
    for line in lines:
        key = line[:7].decode("ascii", "replace")
        if key in SOAK_SETTINGS:
            line = (key + " " + SOAK_SETTINGS[key]).encode("ascii")
        out.append(line)
    with open(cnf, "wb") as f:
        f.write(b"\r\n".join(out))
    env = dict(os.environ, VIRL_COM1="telnet:127.0.0.1:%d" % port, VIRL_CONSOLE="none",
               VIRL_HAMMER="off", VIRL_CHARSET="cp437")
    log = open(os.path.join(board, "console.log"), "wb")
    process = subprocess.Popen([binary], cwd=board, env=env, stdin=subprocess.DEVNULL,
                               stdout=log, stderr=subprocess.STDOUT)
    return board, process


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--calls", type=int, default=1000)
    parser.add_argument("--hang-up", action="store_true",
                        help="hang up at the name prompt instead of logging on")
    parser.add_argument("--binary", default=os.path.join(root, "build/release/virl"))
    parser.add_argument("--demo", default=os.path.join(root, "demo"))
    parser.add_argument("--attach", type=int, metavar="PID",
                        help="a board already running (its caller must be on file)")
    parser.add_argument("--port", type=int, help="the board's telnet port")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds per wait")
    parser.add_argument("--keep", action="store_true", help="keep the scratch board")
    args = parser.parse_args()

    process = None
    board = None
    if args.attach:
        if not args.port:
            parser.error("--attach needs --port")
        pid, port = args.attach, args.port
    else:
        port = args.port or free_port()
        board, process = start_board(args.binary, args.demo, port)
        pid = process.pid
    mode = "hang-up" if args.hang_up else "log-on"
    try:
        wait_for_port(port, process)
        # The probe connection above was a short call; let the board get back to waiting.
        time.sleep(1.0)
        if not args.hang_up and not args.attach:
            one_call(port, args.timeout, mode, first=True)  # puts the caller on file
        before = sample(pid)
        started = time.monotonic()
        print("before: %d descriptors, VmRSS %d KiB" % before, flush=True)
        step = max(1, args.calls // 10)
        busy = 0
        for n in range(1, args.calls + 1):
            busy += one_call(port, args.timeout, mode, first=False)
            if n % step == 0:
                fds, rss = sample(pid)
                print("after %d calls (%.0f s): %d descriptors, VmRSS %d KiB" %
                      (n, time.monotonic() - started, fds, rss), flush=True)
        time.sleep(1.0)  # the last call's hang-up and the recycling
        after = sample(pid)
        elapsed = time.monotonic() - started
        print("after:  %d descriptors, VmRSS %d KiB" % after)
        print("%d calls (%s) in %.0f s, %.2f s a call, %d busy rings; "
              "descriptors %+d, VmRSS %+d KiB" %
              (args.calls, mode, elapsed, elapsed / max(1, args.calls), busy,
               after[0] - before[0], after[1] - before[1]))
        return 0
    finally:
        if process is not None:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if board and not args.keep:
            shutil.rmtree(board, ignore_errors=True)
        elif board:
            print("board kept in %s" % board)


if __name__ == "__main__":
    sys.exit(main())
