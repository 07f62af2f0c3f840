#!/usr/bin/env python3
"""What the door costs while a caller sits at a prompt, and how soon a caller sees it.

1. Starts the real binary as a local session on a pseudo-terminal and lets it sit at its first
   prompt ("Configuration to use:") for 20 idle seconds. Prints the CPU seconds it used over
   those seconds, its wake-ups per second (context switches, read from /proc) and what the node
   costs in memory: its private pages and its proportional share of the program (Pss), read
   from /proc/<pid>/smaps_rollup; its resident size (VmHWM) is shown too, but it counts the
   whole static program, which every node shares. Targets: at most 0.001 CPU seconds, at most
   0.1 wake-ups a second.
2. Starts it as a remote session over the BBS's stream (/FD, the caller on a pseudo-terminal)
   with a terminal that answers the cursor requests at once (as a terminal showing a byte a
   cell does), and prints the seconds from the start to the first screen after detection.

    python3 bench/idle_prompt.py [path/to/zorvane] [idle seconds]
"""
import os
import pty
import select
import signal
import sys
import tempfile
import time


def proc_status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields


def cpu_seconds(pid):
    # schedstat counts the time on a processor in nanoseconds (stat only in 10 ms ticks).
    with open(f"/proc/{pid}/schedstat") as schedstat:
        return int(schedstat.read().split()[0]) / 1e9


def wakeups(pid):
    fields = proc_status(pid)
    return int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])


def read_until(master, wanted, timeout):
    seen = b""
    deadline = time.monotonic() + timeout
    while wanted not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError(f"{wanted!r} did not appear; saw {seen[-200:]!r}")
        ready, _, _ = select.select([master], [], [], left)
        if ready:
            seen += os.read(master, 65536)
    return seen


def drain(master, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
        if ready:
            try:
                os.read(master, 65536)
            except OSError:
                return


def private_and_pss_kb(pid):
    """The node's private memory and its Pss, in kB, from /proc/<pid>/smaps_rollup."""
    fields = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
                fields[parts[0][:-1]] = int(parts[1])
    private = fields.get("Private_Clean", 0) + fields.get("Private_Dirty", 0)
    return private, fields.get("Pss", 0)


def idle_at_prompt(binary, workdir, idle_seconds):
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(workdir)
        os.environ["LANG"] = "C.UTF-8"
        os.environ["TERM"] = "xterm"
        os.execv(binary, [binary, "LOCAL"])
    read_until(master, b"Configuration to use:", 10)
    drain(master, 1.0)  # let start-up settle before measuring
    cpu_before, wakeups_before = cpu_seconds(pid), wakeups(pid)
    drain(master, idle_seconds)
    cpu = cpu_seconds(pid) - cpu_before
    rate = (wakeups(pid) - wakeups_before) / idle_seconds
    peak_kb = int(proc_status(pid)["VmHWM"].split()[0])
    private_kb, pss_kb = private_and_pss_kb(pid)
    os.kill(pid, signal.SIGTERM)
    drain(master, 0.5)
    _, status = os.waitpid(pid, 0)
    os.close(master)
    return cpu, rate, (peak_kb, private_kb, pss_kb), os.waitstatus_to_exitcode(status)


# The 32-line DOOR.SYS of a remote caller on COM1: with 45 minutes left.
REMOTE_DOOR_SYS = b"".join(line + b"\r\n" for line in [
    b"COM1:", b"38400", b"8", b"1", b"38400", b"Y", b"N", b"N", b"N", b"Bench Caller",
    b"Here", b"555-0100", b"555-0101", b"PW", b"50", b"3", b"12-20-26", b"2700", b"45", b"GR",
    b"24", b"N", b"1", b"1", b"12/31/27", b"1", b"Z", b"0", b"0", b"0", b"1000", b"01/01/80"])


def place_remote_caller(workdir):
    """A configuration and a remote caller's DOOR.SYS, as a BBS leaves them for the door."""
    with open(os.path.join(workdir, "zorvane.cfg"), "wb") as cfg:
        cfg.write(b"door.sys\r\nBench BBS\r\nSam\r\nSysop\r\n2\r\n5\r\nA\r\nB\r\nC\r\nwin.txt\r\n")
    with open(os.path.join(workdir, "door.sys"), "wb") as drop:
        drop.write(REMOTE_DOOR_SYS)


def first_screen_after_detection(binary, workdir):
    place_remote_caller(workdir)
    start = time.monotonic()
    pid, master = pty.fork()  # the pty is the caller's stream and the process's only terminal
    if pid == 0:
        os.chdir(workdir)
        os.execv(binary, [binary, "zorvane.cfg", "/FD"])
    # The probes go out together: the RIP query and two cursor requests around a character of
    # two UTF-8 bytes. A terminal that shows a byte a cell answers both, two columns apart.
    if read_until(master, b"\x1b[6n", 10).count(b"\x1b[6n") < 2:
        read_until(master, b"\x1b[6n", 1)
    os.write(master, b"\x1b[12;1R\x1b[12;3R")
    answered = time.monotonic()
    read_until(master, b"\x1b[", 10)  # the first screen the caller gets after detection
    shown = time.monotonic()
    drain(master, 6.0)
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(master)
    return shown - start, shown - answered


def first_output_with_silent_terminal(binary, workdir):
    """Seconds from start to the first text after the probes when the caller's terminal never
    answers: it must still be given the full waits (1 s for RIP, then 2 s for each ANSI try)."""
    place_remote_caller(workdir)
    start = time.monotonic()
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(workdir)
        os.execv(binary, [binary, "zorvane.cfg", "/FD"])
    read_until(master, b"\x1b[6n", 10)
    read_until(master, b"\x1b[6n", 10)  # the second ANSI try
    read_until(master, b"ANSI or RIP", 10)  # what a caller without ANSI or RIP is told
    shown = time.monotonic()
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(master)
    return shown - start


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/zorvane")
    idle_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    with tempfile.TemporaryDirectory() as workdir:
        cpu, rate, (peak_kb, private_kb, pss_kb), code = idle_at_prompt(binary, workdir,
                                                                         idle_seconds)
        print(f"idle at a prompt for {idle_seconds:.0f} s: {cpu:.4f} CPU s (target <= 0.001), "
              f"{rate:.1f} wake-ups/s (target <= 0.1), private {private_kb} kB, Pss {pss_kb} kB "
              f"(one node alone: its share is all its pages; bench/nodes.py shares the program over "
              f"many; resident {peak_kb / 1024:.2f} MB), exit {code}")
    with tempfile.TemporaryDirectory() as workdir:
        total, after_answer = first_screen_after_detection(binary, workdir)
        print(f"start to first screen after terminal detection: {total:.3f} s "
              f"({after_answer:.3f} s after the terminal answered the cursor requests)")
    with tempfile.TemporaryDirectory() as workdir:
        silent = first_output_with_silent_terminal(binary, workdir)
        print(f"start to first screen with a terminal that never answers: {silent:.3f} s "
              f"(the full waits: about 5 s)")


if __name__ == "__main__":
    main()
