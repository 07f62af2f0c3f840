#!/usr/bin/env python3
"""How soon a caller on a TCP line sees what a key draws.

Starts the real binary on a TCP connection over loopback, as a BBS hands a door a telnet
caller (DOOR32.SYS comm type 2, the socket's number as the handle), plays to the first pick
prompt of Big-3 and then picks 1, 2 and 3 and answers "n" to "Are these correct?", which asks
for the picks again, over and over: each key is echoed and the next prompt drawn, the writes
one step makes. For each key the script
notes the milliseconds until the echo arrives and until the step's last byte arrives (nothing
more for 150 ms), and prints the median and the worst of each.

    python3 bench/echo_delay.py [path/to/zorvane] [keys]
"""
import os
import select
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
QUIET_S = 0.15


def read_until(sock, wanted, timeout, seen=b""):
    deadline = time.monotonic() + timeout
    while wanted not in plain(seen):
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError(f"{wanted!r} did not appear; saw {seen[-200:]!r}")
        ready, _, _ = select.select([sock], [], [], left)
        if ready:
            chunk = sock.recv(65536)
            if not chunk:
                raise EOFError("the door closed the line")
            seen += chunk
            while b"\x1b[6n" in seen:  # the terminal answers the door's cursor requests
                seen = seen.replace(b"\x1b[6n", b"", 1)
                sock.sendall(b"\x1b[1;1R")
    return seen


def plain(data):
    """The text without colour codes, which the door puts between letters."""
    out, at = bytearray(), 0
    while at < len(data):
        if data[at] == 0x1B:
            end = at + 1
            while end < len(data) and not (0x40 <= data[end] <= 0x7E and data[end] != ord("[")):
                end += 1
            at = end + 1
            continue
        out.append(data[at])
        at += 1
    return bytes(out)


def one_key(sock, key):
    """Milliseconds to the echo and to the step's last byte."""
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_QUICKACK, 0)
    sent = time.monotonic()
    sock.sendall(key)
    got, echo_at, last_at = b"", None, sent
    while True:
        ready, _, _ = select.select([sock], [], [], QUIET_S)
        if not ready:
            break
        chunk = sock.recv(65536)
        if not chunk:
            raise EOFError("the door closed the line")
        # Acknowledge as a caller's stack far away does, late (Linux would answer at once on
        # loopback, where the door's held-back pieces then never show).
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_QUICKACK, 0)
        now = time.monotonic()
        got += chunk
        last_at = now
        if echo_at is None and key in plain(got):
            echo_at = now
    if echo_at is None:
        raise RuntimeError(f"no echo of {key!r}: {got[-200:]!r}")
    return (echo_at - sent) * 1000, (last_at - sent) * 1000


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                             os.path.join(HERE, "..", "build", "zorvane"))
    keys = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory() as workdir:
        for name in os.listdir(os.path.join(HERE, "..", "samples")):
            shutil.copy(os.path.join(HERE, "..", "samples", name), workdir)
        listener = socket.create_server(("127.0.0.1", 0))
        caller = socket.create_connection(listener.getsockname())
        door_end, _ = listener.accept()
        listener.close()
        handle = door_end.fileno()
        with open(os.path.join(workdir, "DOOR32.SYS"), "wb") as drop:
            drop.write(b"2\r\n%d\r\n38400\r\nBench BBS\r\n1\r\nAnn Lindqvist\r\nAnnie\r\n"
                       b"50\r\n45\r\n1\r\n1\r\n" % handle)
        with open(os.path.join(workdir, "zorvane.cfg"), "rb") as cfg:
            lines = cfg.read().split(b"\r\n")
        lines[0] = b"DOOR32.SYS"
        with open(os.path.join(workdir, "zorvane.cfg"), "wb") as cfg:
            cfg.write(b"\r\n".join(lines))
        door = subprocess.Popen([binary, "zorvane.cfg"], cwd=workdir, pass_fds=[handle],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        door_end.close()
        try:
            seen = read_until(caller, b"(y/N)", 15)
            caller.sendall(b"n")
            seen = read_until(caller, b"Selection:", 10)
            caller.sendall(b"3")
            read_until(caller, b"Pick #1:", 10)
            time.sleep(QUIET_S)
            echoes, steps = [], []
            # Three picks and "n" at "Are these correct?", which asks for the picks again.
            cycle = [b"1", b"2", b"3", b"n"]
            for i in range(keys):
                echo_ms, step_ms = one_key(caller, cycle[i % len(cycle)])
                echoes.append(echo_ms)
                steps.append(step_ms)
        finally:
            door.kill()
            door.wait()
    print(f"{keys} keys at a pick prompt on TCP loopback ({binary})")
    print(f"  echo arrives:      median {statistics.median(echoes):6.2f} ms, "
          f"worst {max(echoes):6.2f} ms")
    print(f"  step's last byte:  median {statistics.median(steps):6.2f} ms, "
          f"worst {max(steps):6.2f} ms")


if __name__ == "__main__":
    main()
