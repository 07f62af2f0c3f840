#!/usr/bin/python3
"""The view in a real browser: Debian's headless Chromium through WebDriver, against two real
door sessions with callers on sockets. The page's tiles are read back from the page itself and
compared cell for cell with the callers' screens (pyte), and the seat is used from the page.

    browser_test.py DOOR WEB SAMPLES DROP_FILE [SCREENSHOT]

Exits 77 (skipped) only when Chromium, its driver or Selenium is not installed."""

import os
import shutil
import socket
import struct
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from door_nodes import DoorNode, WebView  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    webdriver = None

DOOR, WEB, SAMPLES, DROP_FILE = sys.argv[1:5] if len(sys.argv) >= 5 else [None] * 4
SCREENSHOT = sys.argv[5] if len(sys.argv) >= 6 else None
STEP = 10  # seconds any one step may take

# Every cell of a tile as the page shows it: the text of each span and its colour classes.
READ_TILE = """
const tile = [...document.querySelectorAll('.tile')]
  .find(t => t.querySelector('.node').textContent === 'Node ' + arguments[0]);
if (!tile) return null;
return [...tile.querySelectorAll('.screen .row')]
  .map(row => [...row.children].map(span => [span.textContent, span.className]));
"""


def page_cells(rows):
    """The page's rows as (character, PC attribute) pairs, from the spans' classes."""
    cells = []
    for row in rows:
        line = []
        for text, classes in row:
            names = classes.split()
            fg = next(int(n[1:]) for n in names if n[0] == "f")
            bg = next(int(n[1:]) for n in names if n[0] == "b")
            attr = fg | bg << 4 | (0x80 if "k" in names else 0)
            line.extend((ch, attr) for ch in text)
        cells.append(line)
    return cells


def wait_until(done, limit=STEP):
    until = time.monotonic() + limit
    while time.monotonic() < until:
        if done():
            return True
        time.sleep(0.05)
    return done()


def seat_message(kind, payload):
    return kind + struct.pack(">I", len(payload)) + payload


class BrowserView(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="zorvane-web-test.")
        cls.web = WebView(WEB, cls.root)
        cls.nodes = {}
        cls.start_node(2, "Ann Lindqvist")  # node 1's call starts while the page is open
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--window-size=1400,1250",
                         "--user-data-dir=" + os.path.join(cls.root, "chromium")):
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox will not run as root
        cls.browser = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)

    @classmethod
    def start_node(cls, node, name):
        cls.nodes[node] = DoorNode(DOOR, SAMPLES, DROP_FILE, os.path.join(cls.root, f"node{node}"),
                                   node, os.path.join(cls.root, "seats", f"node{node}"), name)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        for node in cls.nodes.values():
            node.stop()
        cls.web.stop()
        shutil.rmtree(cls.root, ignore_errors=True)

    def tile(self, node):
        for tile in self.browser.find_elements(By.CSS_SELECTOR, ".tile"):
            if tile.find_element(By.CSS_SELECTOR, ".node").text == f"Node {node}":
                return tile
        return None

    def tile_cells(self, node):
        rows = self.browser.execute_script(READ_TILE, node)
        return page_cells(rows) if rows else None

    def tile_row_text(self, node, row):
        cells = self.tile_cells(node)
        return "".join(ch for ch, _ in cells[row - 1]) if cells else ""

    def differs(self, node):
        """Where the tile's rows 1-23 differ from the caller's screen; empty when alike."""
        cells = self.tile_cells(node)
        if not cells:
            return "no tile"
        door = self.nodes[node]
        for row in range(1, 24):
            caller = door.cells(row)
            for column in range(80):
                if cells[row - 1][column] != caller[column]:
                    return (f"node {node} row {row} column {column + 1}: page {cells[row - 1][column]} "
                            f"caller {caller[column]}\npage   {''.join(c for c, _ in cells[row - 1])}"
                            f"\ncaller {door.row(row)}")
        return ""

    def type_keys(self, *keys):
        ActionChains(self.browser).send_keys(*keys).perform()

    def note(self, node):
        return self.tile(node).find_element(By.CSS_SELECTOR, ".note").text

    def fake_seat(self, node, answer, listens_after=0.0):
        """A seat at seats/node<node> that `answer` serves: a broken or hostile door. Its socket
        is made with the door's mode and, like a door's, listens a moment after it is made
        (`listens_after` seconds)."""
        path = os.path.join(self.root, "seats", f"node{node}")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        mask = os.umask(0o177)
        try:
            listener.bind(path)
        finally:
            os.umask(mask)

        def serve():
            time.sleep(listens_after)
            listener.listen(4)
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            self.fake_connections.append(connection)
            connection.recv(4096)  # the view says who it is first
            answer(connection)
        thread = threading.Thread(target=serve, daemon=True)
        thread.start()
        return listener, path

    def test_a_broken_door_reaches_the_page_only_as_text(self):
        self.fake_connections = []
        self.browser.get(self.web.url)
        self.assertTrue(wait_until(lambda: "Live" in self.browser.find_element(By.ID, "state").text))
        # A status full of markup and terminal controls, and a console with blinking cells.
        cells = bytes([1, 1, 1]) + b"".join(bytes([ord(c), 0x8E]) for c in "BLINK") + b" \x07" * 1995
        status = "9\t<img src=x onerror=alert(1)>\x1b[2J\a\t7\tchat\x00".encode()

        def hostile(connection):
            connection.sendall(seat_message(b"O", b"") + seat_message(b"L", status) + seat_message(b"C", cells))
        # Its socket is there half a second before it listens: the view still finds it.
        listener, path = self.fake_seat(9, hostile, listens_after=0.5)
        # And one that sends what no door sends: the view lets it go without a tile.
        dropped = threading.Event()

        def broken(connection):
            connection.sendall(seat_message(b"L", b"8\tX\t1\tt") + b"\xff" * 64)
            connection.settimeout(STEP)
            if connection.recv(4096) == b"":
                dropped.set()
        garbage, garbage_path = self.fake_seat(8, broken)
        try:
            self.assertTrue(wait_until(lambda: self.tile(9)), self.browser.page_source[:1000])
            caller = self.tile(9).find_element(By.CSS_SELECTOR, ".caller").text
            self.assertEqual(caller, "<img src=x onerror=alert(1)>\ufffd[2J\ufffd")
            self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, ".tile img"), [])
            self.assertIn("chat\ufffd", self.tile(9).find_element(By.CSS_SELECTOR, ".doing").text)
            self.assertTrue(wait_until(lambda: (self.tile_cells(9) or [[None]])[0][0] == ("B", 0x8E)))
            self.assertEqual(self.tile_row_text(9, 1)[:5], "BLINK")
            animated = self.browser.execute_script(
                "return [...document.querySelectorAll('.tile .screen .k')]"
                ".filter(e => e.textContent === 'BLINK' && e.getAnimations().length).length")
            self.assertEqual(animated, 1, "the blinking cells blink")
            self.assertTrue(dropped.wait(STEP), "the view closed the broken seat's connection")
            self.assertTrue(wait_until(lambda: self.tile(8) is None))
        finally:
            # The door goes away: its socket and its connections close.
            for sock, name in ((listener, path), (garbage, garbage_path)):
                sock.close()
                os.unlink(name)
            for connection in self.fake_connections:
                connection.close()
        self.assertTrue(wait_until(lambda: self.tile(9) is None), "its tile goes with it")

    def test_two_calls_seen_and_served_from_the_page(self):
        self.assertTrue(self.nodes[2].wait_for("Would you like instructions"), self.nodes[2].text())
        self.browser.get(self.web.url)
        self.assertTrue(wait_until(lambda: self.tile(2)), self.browser.page_source[:2000])
        # A call that starts while the page is open gets its tile.
        self.start_node(1, "Bob Example")
        self.assertTrue(self.nodes[1].wait_for("Would you like instructions"), self.nodes[1].text())

        # Both tiles show their caller's screen, cell for cell and colour for colour, and the
        # status rows the SysOp sees.
        self.assertTrue(wait_until(lambda: self.tile(1) and self.tile(2)), self.browser.page_source[:2000])
        for node, name in ((1, "Bob Example"), (2, "Ann Lindqvist")):
            self.assertTrue(wait_until(lambda: not self.differs(node)), self.differs(node))
            self.assertIn(name, self.tile_row_text(node, 24))
            self.assertIn("HOME=Help", self.tile_row_text(node, 25))
            self.assertIn(name, self.tile(node).find_element(By.CSS_SELECTOR, ".caller").text)
        self.assertNotIn("token", self.browser.current_url, "the secret leaves the address bar")

        # A request without the secret gets 403 and nothing else; so does a wrong one, and a
        # WebSocket asked for without it.
        for url in (self.web.base + "/", self.web.base + "/page.js", self.web.base + "/?token=" + "0" * 64):
            with self.assertRaises(urllib.error.HTTPError) as refused:
                urllib.request.urlopen(url, timeout=STEP)
            self.assertEqual(refused.exception.code, 403)
            self.assertEqual(refused.exception.read(), b"")
        with socket.create_connection(("127.0.0.1", self.web.port), timeout=STEP) as raw:
            raw.sendall(b"GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                        b"Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                        b"Sec-WebSocket-Version: 13\r\n\r\n")
            self.assertTrue(raw.recv(1024).startswith(b"HTTP/1.1 403 "))

        # Sitting at node 2: Up from the page's keyboard gives the caller 5 minutes.
        door = self.nodes[2]
        self.tile(2).find_element(By.CSS_SELECTOR, ".screen").click()
        self.assertTrue(wait_until(lambda: "seated" in self.tile(2).get_attribute("class")))
        self.assertTrue(wait_until(lambda: "a browser" in self.tile(2).find_element(By.CSS_SELECTOR, ".holder").text))
        # The minutes left count down at each turn of the clock's minute: the gift is 5 more
        # than before the key, or 4 when a minute turned in between.
        def left():
            return self.tile(2).find_element(By.CSS_SELECTOR, ".left").text
        before, minute = int(left().split()[0]), int(time.time() // 60)
        self.type_keys(Keys.ARROW_UP)
        self.assertTrue(wait_until(lambda: left().startswith(str(before + 5)) or
                                   (int(time.time() // 60) != minute and left().startswith(str(before + 4)))),
                        f"{left()} after {before}")

        # F5 is refused from the page, and says so; the call goes on.
        self.type_keys(Keys.F5)
        self.assertTrue(wait_until(lambda: "F5" in self.note(2)), self.note(2))
        self.assertTrue(self.tile(1) and self.tile(2), "F5 did not reload the page")

        # Chat from the page's button, a line from each side.
        self.tile(2).find_element(By.CSS_SELECTOR, "button[data-key=F10]").click()
        self.assertTrue(door.wait_for("Sysop CHAT active at"), door.text())
        door.types("hello sysop\r")
        self.assertTrue(wait_until(lambda: "hello sysop" in self.tile_row_text(2, 3)), self.tile_row_text(2, 3))
        self.type_keys("hi there caller")
        # What a phone's keyboard types arrives in the page's field as input, not as keys.
        self.browser.execute_script(
            "const field = document.querySelector('.tile.seated input.typing');"
            "field.value = ', from a phone'; field.dispatchEvent(new Event('input'));")
        self.type_keys(Keys.ENTER)
        self.assertTrue(door.wait_for(r"hi there caller, from a phone"), door.text())
        self.assertIn("hi there caller, from a phone", door.row(4))
        self.assertTrue(wait_until(lambda: not self.differs(2)), self.differs(2))
        if SCREENSHOT:
            self.browser.save_screenshot(SCREENSHOT)
        self.type_keys(Keys.ESCAPE)
        self.assertTrue(door.wait_for("Sysop CHAT ended at"), door.text())
        self.assertTrue(door.wait_for(r"Press \(ENTER\) to Continue"), door.text())
        door.types("\r")
        self.assertTrue(door.wait_for("Would you like instructions"), door.text())

        # Node 1's seat held by another client: the page names the holder and takes it over.
        holder = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        holder.connect(os.path.join(self.root, "seats", "node1"))
        holder.sendall(seat_message(b"a", b"25 80\nthe other terminal"))
        self.assertTrue(wait_until(lambda: "the other terminal" in
                                   self.tile(1).find_element(By.CSS_SELECTOR, ".holder").text))
        self.tile(1).find_element(By.CSS_SELECTOR, ".screen").click()
        self.assertTrue(wait_until(lambda: "the other terminal" in
                                   self.tile(1).find_element(By.CSS_SELECTOR, ".question").text))
        self.tile(1).find_element(By.CSS_SELECTOR, "button.take").click()
        holder.settimeout(STEP)
        told = b""
        while b"Taken over" not in told:
            chunk = holder.recv(65536)
            self.assertTrue(chunk, told)
            told += chunk
        self.assertIn(b"a browser", told)
        holder.close()
        self.assertTrue(wait_until(lambda: "a browser" in self.tile(1).find_element(By.CSS_SELECTOR, ".holder").text))

        # Leaving detaches; the call goes on.
        self.tile(1).find_element(By.CSS_SELECTOR, ".keys button.leave").click()
        self.assertTrue(wait_until(lambda: self.tile(1).find_element(By.CSS_SELECTOR, ".holder").text == ""))
        self.nodes[1].types("n")
        self.assertTrue(self.nodes[1].wait_for("Your Selection:"), self.nodes[1].text())
        self.assertTrue(wait_until(lambda: not self.differs(1)), self.differs(1))

        # A call that ends takes its tile with it; the other stays.
        self.nodes[1].hang_up()
        self.assertEqual(self.nodes[1].wait(STEP), 0)
        self.assertTrue(wait_until(lambda: self.tile(1) is None))
        self.assertIsNotNone(self.tile(2))

        # The 5 minutes from the page are in the drop file written back.
        door.hang_up()
        self.assertEqual(door.wait(STEP), 0)
        self.assertTrue(wait_until(lambda: self.tile(2) is None))
        with open(os.path.join(door.folder, "door.sys"), "rb") as written:
            minutes = int(written.read().split(b"\r\n")[18])
        self.assertIn(minutes, (50, 49), "45 minutes, 5 given from the page, less a minute begun")


if __name__ == "__main__":
    if webdriver is None or not os.access(CHROMIUM, os.X_OK) or not os.access(CHROMEDRIVER, os.X_OK):
        print("skipped: needs chromium, chromium-driver and python3-selenium (scripts/install-deps)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
