#!/usr/bin/env python3
"""What N nodes of the door cost while their callers sit at the selection prompt.

Starts N sessions of the real binary the way a BBS runs them: each with its own DOOR.SYS and the
caller's stream on its standard input and output (/FD), a pseudo-terminal that is also the
process's only terminal, so no SysOp console is drawn. A caller on each pty answers the ANSI
probe (ESC[6n) at once, declines the instructions and waits at the selection prompt. Then, with
all N up, it prints:

- the seconds from the start to the title screen (median and slowest node);
- total CPU seconds and wake-ups (context switches, from /proc) over the idle seconds;
- what a node really costs: its private memory (the pages no other process maps) and its share
  of the program (Pss); the resident size (Rss), which counts the shared program in every node,
  is printed too, with the peak of one node;
- the key-to-echo latency, median and 99th percentile, of keys typed at the prompts;
- the seconds from the caller's hang-up to the process's exit (median and slowest).

    python3 bench/nodes.py [path/to/zorvane] [--nodes N] [--idle SECONDS]

Every child is hung up, killed if need be and reaped on the way out, also on an interrupt.
"""
import argparse
import os
import pty
import random
import re
import select
import shutil
import signal
import statistics
import sys
import tempfile
import time

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")

# The 32-line DOOR.SYS of a remote caller on COM1 with 45 minutes left.
DOOR_SYS_LINES = [
    b"COM1:", b"38400", b"8", b"1", b"38400", b"Y", b"N", b"N", b"N", b"Bench Caller",
    b"Here", b"555-0100", b"555-0101", b"PW", b"50", b"3", b"12-20-26", b"2700", b"45", b"GR",
    b"24", b"N", b"1", b"1", b"12/31/27", b"1", b"Z", b"0", b"0", b"0", b"1000", b"01/01/80"]

PROBE = b"\x1b[6n"
PROBE_ANSWER = b"\x1b[1;1R"
TITLE = b"Zorvane: the Big-3"
PROMPT = b"Selection:"
ESCAPE = re.compile(rb"\x1b\[[0-9;?!]*[A-Za-z]")


class Node:
    def __init__(self, number, pid, master, started):
        self.number = number
        self.pid = pid
        self.master = master
        self.started = started
        self.seen = b""
        self.answered = False
        self.title_at = None
        self.declined = False
        self.at_prompt = False
        self.exited = False

    def take(self, data):
        self.seen = (self.seen + data)[-4096:]


def prepare_door_folder(folder, count):
    """The door's folder on a multi-node BBS: the screens shared, one drop file per node."""
    for name in os.listdir(SAMPLES):
        if name != "zorvane.cfg":
            shutil.copy(os.path.join(SAMPLES, name), folder)
    for number in range(1, count + 1):
        node_dir = os.path.join(folder, f"node{number}")
        os.mkdir(node_dir)
        with open(os.path.join(node_dir, "door.sys"), "wb") as drop:
            drop.write(b"".join(line + b"\r\n" for line in DOOR_SYS_LINES))
        with open(os.path.join(folder, f"node{number}.cfg"), "wb") as cfg:
            cfg.write(f"node{number}/door.sys\r\nBench BBS\r\nSam\r\nSysop\r\n2\r\n5\r\n"
                      "A\r\nB\r\nC\r\nwinners.txt\r\n".encode())


def plain(data):
    """What a caller reads: the bytes without their escape sequences."""
    return ESCAPE.sub(b"", data)


def start_node(binary, folder, number):
    started = time.monotonic()
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.chdir(folder)
            os.environ["LANG"] = "C.UTF-8"
            os.environ["TERM"] = "xterm"
            os.execv(binary, [binary, f"node{number}.cfg", "/FD"])
        finally:
            os._exit(127)
    return Node(number, pid, master, started)


def read_node(node):
    try:
        data = os.read(node.master, 65536)
    except OSError:
        data = b""
    if not data:
        raise RuntimeError(f"node {node.number} ended before its prompt; saw {node.seen[-300:]!r}")
    node.take(data)
    return data


def drive_to_prompt(node):
    """One step of the caller: answer the probe, note the title, decline the instructions."""
    if not node.answered and PROBE in node.seen:
        node.answered = True
        os.write(node.master, PROBE_ANSWER)
    text = plain(node.seen)
    if node.title_at is None and TITLE in text:
        node.title_at = time.monotonic()
    if node.title_at is not None and not node.declined and b"(y/N)" in text:
        node.declined = True
        node.seen = b""
        os.write(node.master, b"N")
    elif node.declined and PROMPT in text:
        node.at_prompt = True


def bring_up(binary, folder, count, batch, timeout):
    nodes = []
    waiting = {}
    deadline = time.monotonic() + timeout
    while len(nodes) < count or waiting:
        while len(nodes) < count and len(waiting) < batch:
            node = start_node(binary, folder, len(nodes) + 1)
            nodes.append(node)
            waiting[node.master] = node
        if time.monotonic() > deadline:
            raise TimeoutError(f"{len(waiting)} nodes did not reach the selection prompt")
        ready, _, _ = select.select(list(waiting), [], [], 1.0)
        for fd in ready:
            node = waiting[fd]
            read_node(node)
            drive_to_prompt(node)
            if node.at_prompt:
                del waiting[fd]
    return nodes


def drain(nodes, seconds):
    by_fd = {node.master: node for node in nodes}
    deadline = time.monotonic() + seconds
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            return
        ready, _, _ = select.select(list(by_fd), [], [], left)
        for fd in ready:
            read_node(by_fd[fd])


def proc_fields(pid, name):
    fields = {}
    with open(f"/proc/{pid}/{name}") as status:
        for line in status:
            key, _, value = line.partition(":")
            fields[key.strip()] = value.strip()
    return fields


def cpu_seconds(pid):
    # schedstat counts the time on a processor in nanoseconds (stat only in 10 ms ticks).
    with open(f"/proc/{pid}/schedstat") as schedstat:
        return int(schedstat.read().split()[0]) / 1e9


def wakeups(pid):
    fields = proc_fields(pid, "status")
    return int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])


def kilobytes(value):
    return int(value.split()[0])


def memory(pid):
    rollup = proc_fields(pid, "smaps_rollup")
    status = proc_fields(pid, "status")
    private = kilobytes(rollup["Private_Clean"]) + kilobytes(rollup["Private_Dirty"])
    return (kilobytes(rollup["Rss"]), kilobytes(rollup["Pss"]), kilobytes(status["VmHWM"]),
            private)


def echo_latencies(nodes, rounds):
    """Types a key no choice answers at every prompt; the door answers with a new line and
    asks again. The latency runs from the key to the first byte of that answer."""
    latencies = []
    by_fd = {node.master: node for node in nodes}
    for _ in range(rounds):
        order = list(nodes)
        random.shuffle(order)
        for node in order:
            node.seen = b""
            sent = time.monotonic()
            os.write(node.master, b"X")
            echoed = None
            deadline = sent + 10
            while echoed is None or PROMPT not in plain(node.seen):
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"node {node.number} did not echo; saw {node.seen!r}")
                ready, _, _ = select.select([node.master], [], [], left)
                if ready:
                    read_node(node)
                    if echoed is None:
                        echoed = time.monotonic()
            latencies.append(echoed - sent)
        drain(list(by_fd.values()), 0.0)
    return latencies


def hang_up(nodes):
    """Closes every caller's side at once and times each process's way out."""
    closed = {}
    for node in nodes:
        closed[node.pid] = time.monotonic()
        os.close(node.master)
        node.master = None
    seconds = []
    deadline = time.monotonic() + 30
    while closed and time.monotonic() < deadline:
        pid, _ = os.waitpid(-1, 0)
        if pid in closed:
            seconds.append(time.monotonic() - closed.pop(pid))
            for node in nodes:
                if node.pid == pid:
                    node.exited = True
    return seconds


def clean_up(nodes):
    for node in nodes:
        if node.master is not None:
            try:
                os.close(node.master)
            except OSError:
                pass
            node.master = None
        if not node.exited:
            try:
                os.kill(node.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    for node in nodes:
        if not node.exited:
            try:
                os.waitpid(node.pid, 0)
            except ChildProcessError:
                pass
            node.exited = True


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary", nargs="?", default="build/zorvane")
    parser.add_argument("--nodes", type=int, default=1)
    parser.add_argument("--idle", type=float, default=20.0, help="idle seconds to measure")
    parser.add_argument("--batch", type=int, default=50, help="nodes starting at one time")
    parser.add_argument("--keys", type=int, default=0,
                        help="keys typed per node for the latency (default: enough for 500)")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    rounds = args.keys or max(1, 500 // args.nodes)

    # The door exits when its caller hangs up; an interrupt hangs everyone up the same way.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    nodes = []
    with tempfile.TemporaryDirectory() as folder:
        try:
            prepare_door_folder(folder, args.nodes)
            nodes = bring_up(binary, folder, args.nodes, args.batch, 60 + args.nodes)
            to_title = [node.title_at - node.started for node in nodes]
            drain(nodes, 1.0)  # let start-up settle before measuring
            pids = [node.pid for node in nodes]
            cpu_before = sum(cpu_seconds(pid) for pid in pids)
            wakeups_before = sum(wakeups(pid) for pid in pids)
            drain(nodes, args.idle)
            cpu = sum(cpu_seconds(pid) for pid in pids) - cpu_before
            woken = sum(wakeups(pid) for pid in pids) - wakeups_before
            sizes = [memory(pid) for pid in pids]
            latencies = echo_latencies(nodes, rounds)
            exits = hang_up(nodes)
        finally:
            clean_up(nodes)

    rss = sum(size[0] for size in sizes)
    pss = sum(size[1] for size in sizes)
    peak = max(size[2] for size in sizes)
    private = sum(size[3] for size in sizes)
    ms = 1000.0
    print(f"nodes: {args.nodes} at the selection prompt, idle {args.idle:.0f} s")
    print(f"  start to title (answering terminal): median {statistics.median(to_title):.3f} s, "
          f"slowest {max(to_title):.3f} s")
    print(f"  idle CPU: {cpu:.4f} s in all ({cpu / args.idle * 100:.2f}% of a core), "
          f"{cpu / args.nodes:.5f} s a node")
    print(f"  wake-ups: {woken / args.idle:.1f}/s in all, {woken / args.idle / args.nodes:.2f}/s a node")
    print(f"  memory of a node: private {private / args.nodes:.0f} kB, Pss {pss / args.nodes:.0f} kB "
          f"(Rss {rss / args.nodes:.0f} kB, counting the shared program); in all: private "
          f"{private / 1024:.1f} MB, Pss {pss / 1024:.1f} MB, Rss {rss / 1024:.1f} MB; "
          f"peak of a node {peak} kB")
    print(f"  key to echo ({len(latencies)} keys): median {statistics.median(latencies) * ms:.2f} ms, "
          f"99th percentile {percentile(latencies, 0.99) * ms:.2f} ms")
    print(f"  hang-up to exit: median {statistics.median(exits) * ms:.1f} ms, "
          f"slowest {max(exits) * ms:.1f} ms ({len(exits)} of {args.nodes} exited)")


if __name__ == "__main__":
    main()
