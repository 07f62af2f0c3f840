#!/usr/bin/env python3
"""What a large screen file costs to send, with and without the SysOp's console drawn.

Starts the real binary for a caller on a loopback TCP socket (handed over as ZORVANE_FD with
/FD) whose title screen, Zorvane.ans, is a generated ANSI file of about 1 MB. The caller answers
the ANSI probe and reads as fast as it can until the instructions question after the title.
Run twice:

- headless: the process has no terminal, so nothing is drawn for the SysOp;
- console: the process's terminal is an 80 x 25 pseudo-terminal, read as fast as possible by
  this script, on which the door draws the SysOp's console.

It prints the processor seconds each run took until the caller had the whole screen, the wall
seconds, and the ratio console / headless (target: at most 2).

    python3 bench/output_speed.py [path/to/zorvane] [--size BYTES] [--runs N]
"""
import argparse
import fcntl
import os
import pty
import random
import re
import select
import shutil
import signal
import socket
import statistics
import struct
import sys
import tempfile
import termios
import time

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")
DOOR_SYS = b"".join(line + b"\r\n" for line in [
    b"COM1:", b"38400", b"8", b"1", b"38400", b"Y", b"N", b"N", b"N", b"Bench Caller",
    b"Here", b"555-0100", b"555-0101", b"PW", b"50", b"3", b"12-20-26", b"2700", b"45", b"GR",
    b"24", b"N", b"1", b"1", b"12/31/27", b"1", b"Z", b"0", b"0", b"0", b"1000", b"01/01/80"])
ESCAPE = re.compile(rb"\x1b\[[0-9;?!]*[A-Za-z]")


def big_screen(size):
    """An ANSI picture of `size` bytes: coloured text lines with cursor moves, as drawn by
    ANSI editors, the CP437 box and shade characters included."""
    rng = random.Random(1)
    letters = bytes(range(0x20, 0x7F)) + bytes([0xB0, 0xB1, 0xB2, 0xDB, 0xC4, 0xCD, 0xB3, 0xBA])
    out = bytearray(b"\x1b[0m\x1b[2J")
    while len(out) < size:
        row = rng.randint(1, 23)
        out += b"\x1b[%d;%dH" % (row, rng.randint(1, 40))
        for _ in range(rng.randint(2, 6)):
            out += b"\x1b[%d;%d;%dm" % (rng.randint(0, 1), 30 + rng.randint(0, 7),
                                        40 + rng.randint(0, 7))
            out += bytes(rng.choice(letters) for _ in range(rng.randint(3, 12)))
        out += b"\r\n"
    return bytes(out[:size]).replace(b"\x1a", b" ")


def prepare(folder, size):
    for name in os.listdir(SAMPLES):
        shutil.copy(os.path.join(SAMPLES, name), folder)
    with open(os.path.join(folder, "Zorvane.ans"), "wb") as screen:
        screen.write(big_screen(size))
    with open(os.path.join(folder, "door.sys"), "wb") as drop:
        drop.write(DOOR_SYS)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/schedstat") as schedstat:
        return int(schedstat.read().split()[0]) / 1e9


def caller_pair():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    door_side = socket.create_connection(listener.getsockname())
    caller, _ = listener.accept()
    listener.close()
    return caller, door_side


def start(binary, folder, door_side, console):
    fd = door_side.fileno()
    os.set_inheritable(fd, True)
    env = dict(os.environ, ZORVANE_FD=str(fd), LANG="C.UTF-8", TERM="xterm")
    if console:
        pid, master = pty.fork()
        if pid == 0:
            try:
                os.chdir(folder)
                os.execve(binary, [binary, "zorvane.cfg", "/FD"], env)
            finally:
                os._exit(127)
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        return pid, master
    pid = os.fork()
    if pid == 0:
        try:
            os.setsid()  # no controlling terminal: nothing to draw the console on
            null = os.open(os.devnull, os.O_RDWR)
            for target in (0, 1, 2):
                os.dup2(null, target)
            os.chdir(folder)
            os.execve(binary, [binary, "zorvane.cfg", "/FD"], env)
        finally:
            os._exit(127)
    return pid, None


def one_run(binary, folder, console):
    caller, door_side = caller_pair()
    started = time.monotonic()
    pid, master = start(binary, folder, door_side, console)
    door_side.close()
    caller.setblocking(False)
    received = 0
    tail = b""
    answered = False
    drawn = 0
    try:
        deadline = started + 120
        while True:
            if time.monotonic() > deadline:
                raise TimeoutError(f"the title did not arrive ({received} bytes)")
            watched = [caller] + ([master] if master is not None else [])
            ready, _, _ = select.select(watched, [], [], 1.0)
            if master is not None and master in ready:
                try:
                    drawn += len(os.read(master, 1 << 16))
                except OSError:
                    pass
            if caller in ready:
                try:
                    data = caller.recv(1 << 16)
                except BlockingIOError:
                    continue
                if not data:
                    raise RuntimeError("the door closed the line before the title")
                received += len(data)
                tail = (tail + data)[-4096:]
                if not answered and b"\x1b[6n" in tail:
                    answered = True
                    caller.sendall(b"\x1b[1;1R")
                if b"(y/N)" in ESCAPE.sub(b"", tail):
                    break
        finished = time.monotonic()
        cpu = cpu_seconds(pid)
        if master is not None:  # the last frame is drawn before the door sleeps
            end = time.monotonic() + 0.5
            while time.monotonic() < end:
                ready, _, _ = select.select([master], [], [], 0.1)
                if ready:
                    try:
                        drawn += len(os.read(master, 1 << 16))
                    except OSError:
                        break
            cpu = cpu_seconds(pid)
        return cpu, finished - started, received, drawn
    finally:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        caller.close()
        if master is not None:
            os.close(master)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary", nargs="?", default="build/zorvane")
    parser.add_argument("--size", type=int, default=1 << 20, help="bytes of the screen file")
    parser.add_argument("--runs", type=int, default=3, help="runs of each kind (median shown)")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    with tempfile.TemporaryDirectory() as folder:
        prepare(folder, args.size)
        results = {}
        for console in (False, True):
            runs = [one_run(binary, folder, console) for _ in range(args.runs)]
            results[console] = (statistics.median(run[0] for run in runs),
                                statistics.median(run[1] for run in runs), runs[-1][2],
                                runs[-1][3])
    for console, label in ((False, "headless"), (True, "console drawn")):
        cpu, wall, received, drawn = results[console]
        print(f"{label:>14}: {cpu:.3f} CPU s, {wall:.3f} s to the caller's last byte, "
              f"caller got {received} bytes" + (f", console got {drawn}" if console else ""))
    ratio = results[True][0] / results[False][0]
    print(f"console / headless CPU: {ratio:.2f} (target <= 2)")


if __name__ == "__main__":
    main()
