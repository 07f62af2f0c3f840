#!/usr/bin/env python3
"""Processor time the door uses while it waits.

Runs the real binary on a pseudo-terminal through the door's timed waits (the 3-unit wait after
"No Configuration file has been specified!", the 2-second banner of a fatal error) and prints the
CPU seconds the process used against the wall seconds it ran. A door that sleeps in the
operating system uses a few milliseconds; one that spins uses about one second per second.

    python3 bench/wait_cpu.py [path/to/zorvane]
"""
import os
import pty
import select
import sys
import tempfile
import time


def run(binary, args, workdir):
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(workdir)
        os.environ["LANG"] = "C.UTF-8"
        os.execv(binary, [binary] + args)
    start = time.monotonic()
    while True:
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                os.read(master, 65536)
            except OSError:
                pass
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done == pid:
            break
    wall = time.monotonic() - start
    os.close(master)
    return wall, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/zorvane")
    cases = [
        ("no configuration named (WaitSeconds 3)", []),
        ("missing configuration (banner, 2 s)", ["missing.cfg"]),
    ]
    print(f"{'wait':42} {'wall s':>8} {'cpu s':>8} {'cpu/wall':>9}")
    worst = 0.0
    with tempfile.TemporaryDirectory() as workdir:
        for name, args in cases:
            wall, cpu, code = run(binary, args, workdir)
            ratio = cpu / wall if wall else 0.0
            worst = max(worst, ratio)
            print(f"{name:42} {wall:8.3f} {cpu:8.4f} {ratio:9.4f}   exit {code}")
    print(f"highest share of one processor while waiting: {worst * 100:.2f} %")


if __name__ == "__main__":
    main()
