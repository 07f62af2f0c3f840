#!/usr/bin/python3
"""What the browser view costs: real doors with callers on sockets and zorvane-web beside them.

  1. idle, no view: the doors' wake-ups at their prompts;
  2. idle, the view running with no page open: its wake-ups and the doors', again;
  3. a page open (this script's own WebSocket client, speaking the page's protocol) on busy nodes,
     each caller chatting with the SysOp at a steady rate: how long after the door drew a key's
     echo the page had the frame (the caller's receipt of the echo stands for the draw), and
     the view's CPU;
  4. the page closed, the callers still typing: the view's wake-ups.

    bench/web_view.py [--nodes 10] [--seconds 10] [--rate 10] [--build build]
"""

import argparse
import os
import shutil
import socket
import struct
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from door_nodes import DoorNode, WebView  # noqa: E402
from ws_client import WebSocket  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def wakeups(pid):
    total = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def seat_message(kind, payload):
    return kind + struct.pack(">I", len(payload)) + payload


class CursorTrail:
    """When each cursor position was first seen, per node."""

    def __init__(self):
        self.seen = {}

    def note(self, position, when):
        self.seen.setdefault(position, when)


def watch_page(ws, trails, node_of_id, stop):
    cells = {}
    while not stop.is_set():
        try:
            opcode, payload = ws.receive()
        except (ConnectionError, OSError):
            return
        now = time.time()
        if opcode == 1:
            import json
            message = json.loads(payload)
            if message["t"] == "node":
                node_of_id[message["id"]] = int(message["node"])
            continue
        tile = struct.unpack(">H", payload[1:3])[0]
        node = node_of_id.get(tile)
        if node is not None:
            trails[node].note((payload[3], payload[4]), now)
        cells[tile] = payload


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nodes", type=int, default=10)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--rate", type=float, default=10, help="keys a second per caller")
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    door_binary, web_binary = os.path.join(build, "zorvane"), os.path.join(build, "web", "zorvane-web")
    source = os.path.join(HERE, "..")
    samples = os.path.join(source, "samples")
    drop_file = os.path.join(source, "tests", "fixtures", "dropfiles", "door_sys", "DOOR.SYS")
    root = tempfile.mkdtemp(prefix="zorvane-web-bench.")
    doors, web = [], None
    try:
        for node in range(1, args.nodes + 1):
            doors.append(DoorNode(door_binary, samples, drop_file, os.path.join(root, f"node{node}"),
                                  node, os.path.join(root, "seats", f"node{node}"), f"Caller {node}"))
        for door in doors:
            assert door.wait_for("Would you like instructions"), door.text()
            door.types("n")
            assert door.wait_for("Your Selection:"), door.text()
        time.sleep(0.5)

        def door_wakeups():
            return sum(wakeups(d.process.pid) for d in doors)

        print(f"{args.nodes} doors, callers on sockets; each figure over {args.seconds:g} s")
        before = door_wakeups()
        time.sleep(args.seconds)
        print(f"idle, no view:              doors' wake-ups {door_wakeups() - before}")

        web = WebView(web_binary, root)
        time.sleep(0.5)
        before, web_before, cpu_before = door_wakeups(), wakeups(web.process.pid), cpu_seconds(web.process.pid)
        time.sleep(args.seconds)
        print(f"idle, view with no page:    doors' wake-ups {door_wakeups() - before}, "
              f"view's wake-ups {wakeups(web.process.pid) - web_before}, "
              f"view's CPU {cpu_seconds(web.process.pid) - cpu_before:.2f} s")

        # Every caller chatting with the SysOp: F10 from a seat that then leaves.
        for node, door in enumerate(doors, 1):
            holder = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            holder.connect(os.path.join(root, "seats", f"node{node}"))
            holder.sendall(seat_message(b"a", b"25 80\nbench") + seat_message(b"k", b"\x1b[21~"))
            assert door.wait_for("Sysop CHAT active at"), door.text()
            holder.close()

        trails = {node: CursorTrail() for node in range(1, args.nodes + 1)}
        node_of_id = {}
        ws = WebSocket(web.port, web.secret)
        assert ws.status == 101
        stop = threading.Event()
        reader = threading.Thread(target=watch_page, args=(ws, trails, node_of_id, stop), daemon=True)
        reader.start()
        time.sleep(1)  # every tile whole

        echoes = {node: [] for node in trails}  # (when the caller saw the echo, cursor position)

        def chat(node, door):
            interval = 1 / args.rate
            letters = "abcdefghijklmnopqrstuvwxyz"
            until = time.monotonic() + args.seconds
            k = 0
            while time.monotonic() < until:
                with door.lock:
                    received = door.received
                # A line of 50 letters, then Enter: the chat never wraps a word, so every key
                # leaves the cursor somewhere new.
                door.types("\r" if k % 51 == 50 else letters[k % 26])
                k += 1
                deadline = time.monotonic() + 1
                while time.monotonic() < deadline:
                    with door.lock:
                        if door.received != received:
                            cursor = (door.screen.cursor.y + 1, door.screen.cursor.x + 1)
                            when = door.arrivals[-1][0]
                            break
                    time.sleep(0.0005)
                else:
                    continue
                echoes[node].append((when, cursor))
                time.sleep(max(0.0, interval - (time.monotonic() % interval)))

        web_before, cpu_before, started = wakeups(web.process.pid), cpu_seconds(web.process.pid), time.monotonic()
        typists = [threading.Thread(target=chat, args=(n, d)) for n, d in enumerate(doors, 1)]
        for t in typists:
            t.start()
        for t in typists:
            t.join()
        elapsed = time.monotonic() - started
        cpu = cpu_seconds(web.process.pid) - cpu_before
        time.sleep(0.3)
        latencies, missing = [], 0
        for node, seen in echoes.items():
            for when, cursor in seen:
                arrived = trails[node].seen.get(cursor)
                if arrived is None:
                    missing += 1
                else:
                    latencies.append(max(0.0, arrived - when) * 1000)
        latencies.sort()

        def pct(p):
            return latencies[min(len(latencies) - 1, int(p / 100 * len(latencies)))] if latencies else float("nan")

        print(f"page open, {args.nodes} busy nodes ({args.rate:g} keys/s each): {len(latencies)} frames, "
              f"{missing} not seen; door drew to page: median {pct(50):.1f} ms, 95% {pct(95):.1f} ms, "
              f"99% {pct(99):.1f} ms, max {latencies[-1] if latencies else float('nan'):.1f} ms")
        print(f"                            view's CPU {100 * cpu / elapsed:.2f} % of a core, "
              f"wake-ups {wakeups(web.process.pid) - web_before}")

        stop.set()
        ws.close()
        time.sleep(0.5)
        web_before, cpu_before = wakeups(web.process.pid), cpu_seconds(web.process.pid)
        typists = [threading.Thread(target=chat, args=(n, d)) for n, d in enumerate(doors, 1)]
        for t in typists:
            t.start()
        for t in typists:
            t.join()
        print(f"page closed, callers typing: view's wake-ups {wakeups(web.process.pid) - web_before}, "
              f"view's CPU {cpu_seconds(web.process.pid) - cpu_before:.2f} s")
    finally:
        for door in doors:
            door.stop()
        if web:
            web.stop()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
