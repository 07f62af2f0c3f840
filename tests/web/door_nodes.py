"""Real door sessions with callers on sockets, and zorvane-web beside them, for the browser
test and the benchmark. Each caller's screen is read through pyte, an emulator of its own."""

import os
import re
import shutil
import signal
import socket
import subprocess
import threading
import time

import pyte

# pyte's colour names in the ANSI order, as the PC's colour numbers.
PC_COLOUR = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5,
             "brown": 6, "yellow": 6, "white": 7, "default": None}


class ReplyingScreen(pyte.Screen):
    """A caller's 80 x 25 terminal that answers the door's cursor position request."""

    def __init__(self, send):
        super().__init__(80, 25)
        self._send = send

    def write_process_input(self, data):
        self._send(data.encode())

    # pyte erases only the cells written before; a terminal erases every cell, in the colour
    # of the moment. Each cell is made to exist first.
    def _whole_rows(self, rows):
        for y in rows:
            line = self.buffer[y]
            for x in range(self.columns):
                line[x] = line[x]

    def erase_in_display(self, how=0, *args, **flags):
        self._whole_rows(range(self.lines))
        super().erase_in_display(how, *args, **flags)

    def erase_in_line(self, how=0, *args, **flags):
        self._whole_rows([self.cursor.y])
        super().erase_in_line(how, *args, **flags)

    def select_graphic_rendition(self, *attrs, **flags):
        # pyte keeps no blink: it is kept as italics, which the door never asks for.
        swapped = [3 if a == 5 else 23 if a == 25 else a for a in attrs]
        super().select_graphic_rendition(*swapped, **flags)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def pc_attribute(char):
    """The PC attribute of a pyte cell: foreground (bright with bold), background, blink."""
    def colour(name, fallback):
        bright = name.startswith("bright")
        number = PC_COLOUR.get(name[6:] if bright else name, fallback)
        return fallback if number is None else number + (8 if bright else 0)
    fg = colour(char.fg, 7)
    bg = colour(char.bg, 0)
    if char.reverse:
        fg, bg = bg, fg
    if char.bold and fg < 8:
        fg += 8
    return fg | (bg & 7) << 4 | (0x80 if char.italics else 0)


class DoorNode:
    """The door on node `node` in a folder of its own, its seat at `seat`, a caller on a socket."""

    def __init__(self, binary, samples, drop_file, folder, node, seat, name):
        os.makedirs(folder, exist_ok=True)
        for entry in os.listdir(samples):
            path = os.path.join(samples, entry)
            if os.path.isfile(path):
                shutil.copy(path, folder)
        lines = read(drop_file).split(b"\r\n")
        lines[3] = str(node).encode()
        lines[9] = name.encode()
        write(os.path.join(folder, "door.sys"), b"\r\n".join(lines))
        config = read(os.path.join(samples, "zorvane.cfg")).split(b"\r\n")
        config[0] = b"door.sys"
        write(os.path.join(folder, "zorvane.cfg"), b"\r\n".join(config))
        self.folder = folder
        self.node = node
        self.lock = threading.Lock()
        self.caller, door_end = socket.socketpair()
        self.screen = ReplyingScreen(self.types)
        self.stream = pyte.ByteStream(self.screen)
        self.received = 0
        self.arrivals = []  # (when, total bytes received), for the benchmark
        self.closed = False
        env = dict(os.environ, ZORVANE_FD=str(door_end.fileno()), ZORVANE_SEAT=seat)
        with open(os.path.join(folder, "stderr.txt"), "wb") as errors:
            self.process = subprocess.Popen(
                [binary, "zorvane.cfg", "/FD", "/UTF8"], cwd=folder, env=env,
                pass_fds=[door_end.fileno()], stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=errors,
                start_new_session=True)  # no console: the door runs headless, as under a BBS
        door_end.close()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = self.caller.recv(65536)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                return
            with self.lock:
                self.stream.feed(data)
                self.received += len(data)
                self.arrivals.append((time.time(), self.received))

    def types(self, data):
        try:
            self.caller.sendall(data if isinstance(data, bytes) else data.encode())
        except OSError:
            pass

    def row(self, row):
        with self.lock:
            return self.screen.display[row - 1]

    def cells(self, row):
        """Row `row` (1-based) as (character, PC attribute) pairs."""
        with self.lock:
            line = self.screen.buffer[row - 1]
            return [(line[x].data, pc_attribute(line[x])) for x in range(80)]

    def text(self):
        with self.lock:
            return "\n".join(self.screen.display)

    def wait_for(self, pattern, limit=10):
        until = time.monotonic() + limit
        while time.monotonic() < until:
            if re.search(pattern, self.text()):
                return True
            time.sleep(0.02)
        return False

    def hang_up(self):
        self.caller.shutdown(socket.SHUT_RDWR)
        self.caller.close()

    def wait(self, limit=10):
        return self.process.wait(limit)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if not self.closed:
            self.caller.close()


class WebView:
    """zorvane-web in `folder`, on a port of loopback the system chooses."""

    def __init__(self, binary, folder, arguments=()):
        self.process = subprocess.Popen(
            [binary, "--listen", "127.0.0.1:0", *arguments], cwd=folder,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        self.url = None
        for line in self.process.stdout:
            found = re.search(rb"(https?://\S+)", line)
            if found:
                self.url = found.group(1).decode()
                break
        if self.url is None:
            raise RuntimeError("zorvane-web did not start")
        self.base = self.url.split("/?")[0]
        self.port = int(self.base.rsplit(":", 1)[1])
        self.secret = self.url.split("token=")[1]

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
