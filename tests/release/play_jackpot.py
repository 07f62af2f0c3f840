#!/usr/bin/python3
"""A caller who wins Big-3's jackpot: starts PROGRAM (the scripted-draws build) in FOLDER with
`zorvane.cfg /FD` on a pty that is its caller's line, its draws taken from DRAWS, answers the
terminal probe, declines the instructions, picks 1 2 3, confirms, and waits for the
congratulations; then hangs up. Exits 0 once the win was shown, 1 otherwise.

    play_jackpot.py PROGRAM FOLDER DRAWS
"""
import os
import pty
import re
import select
import signal
import sys
import time

ESCAPE = re.compile(rb"\x1b\[[0-9;?!]*[A-Za-z]")
STEPS = [  # what the caller waits for, then types
    (b"Would you like instructions?", b"n"),
    (b"Your Selection:", b"3"),
    (b"Please enter Pick #1", b"1"),
    (b"Please enter Pick #2", b"2"),
    (b"Please enter Pick #3", b"3"),
    (b"Are these correct?", b"y"),
    (b"Press (ENTER) to Continue", b"\r"),
    (b"Congratulations, ", None),
]


def main():
    program, folder, draws = sys.argv[1:4]
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ.update(ZORVANE_TEST_DRAWS=draws, LANG="C.UTF-8", TERM="xterm")
        os.execv(program, [program, "zorvane.cfg", "/FD"])
    seen = b""
    step = 0
    deadline = time.monotonic() + 20
    try:
        while step < len(STEPS) and time.monotonic() < deadline:
            if not select.select([master], [], [], 0.5)[0]:
                continue
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            if not data:
                break
            if b"\x1b[6n" in data:
                os.write(master, b"\x1b[1;1R")
            seen += data
            wanted, answer = STEPS[step]
            if wanted in ESCAPE.sub(b"", seen):
                seen = b""
                step += 1
                if answer is not None:
                    os.write(master, answer)
    finally:
        os.kill(pid, signal.SIGHUP)
        os.waitpid(pid, 0)
    if step < len(STEPS):
        print(f"the caller got stuck waiting for {STEPS[step][0]!r}; last saw "
              f"{ESCAPE.sub(b'', seen)[-300:]!r}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
