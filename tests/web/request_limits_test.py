#!/usr/bin/python3
"""zorvane-web's door against hostile and careless clients, with a real door session beside it:
the address it will listen on, the secret, TLS, and the bounds on requests. The node's caller is
served promptly all along.

    request_limits_test.py DOOR WEB SAMPLES DROP_FILE"""

import http.client
import json
import os
import shutil
import socket
import ssl
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from door_nodes import DoorNode, WebView  # noqa: E402
from ws_client import WebSocket  # noqa: E402

DOOR, WEB, SAMPLES, DROP_FILE = sys.argv[1:5]


def closed_without_answer(sock, limit=5):
    sock.settimeout(limit)
    try:
        return sock.recv(4096) == b""
    except ConnectionResetError:
        return True


class StartUp(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zorvane-web-start.")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run_web(self, *arguments):
        return subprocess.run([WEB, *arguments], cwd=self.root, capture_output=True, timeout=10)

    def test_an_address_others_can_reach_is_refused_in_plain_http(self):
        for address in ("0.0.0.0:0", "[::]:0", "192.0.2.1:8023"):
            refused = self.run_web("--listen", address)
            self.assertEqual(refused.returncode, 2, address)
            self.assertIn(b"SSH tunnel", refused.stderr)
        for wrong in (["--listen", "127.0.0.1"], ["--listen", "127.0.0.1:99999"], ["--tls-cert", "x"], ["--what"]):
            self.assertEqual(self.run_web(*wrong).returncode, 2, wrong)

    def test_zorvane_web_runs_the_view_from_beside_the_door(self):
        refused = subprocess.run([DOOR, "web", "--listen", "0.0.0.0:0"], cwd=self.root,
                                 capture_output=True, timeout=10)
        self.assertEqual(refused.returncode, 2)
        self.assertIn(b"zorvane web: will not serve", refused.stderr)
        self.assertIn(b"usage: zorvane web", subprocess.run([DOOR, "web", "--help"], capture_output=True,
                                                            timeout=10).stdout)

    def test_insecure_said_by_name_serves_on_any_address(self):
        web = WebView(WEB, self.root, ["--listen", "0.0.0.0:0", "--insecure"])
        try:
            page = http.client.HTTPConnection("127.0.0.1", web.port, timeout=5)
            page.request("GET", "/?token=" + web.secret)
            self.assertEqual(page.getresponse().status, 200)
            page.close()
        finally:
            web.stop()

    def test_tls_with_a_certificate_and_the_secret_kept_0600(self):
        cert, key = os.path.join(self.root, "cert.pem"), os.path.join(self.root, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=localhost", "-keyout", key, "-out", cert],
                       check=True, capture_output=True, timeout=30)
        web = WebView(WEB, self.root, ["--tls-cert", cert, "--tls-key", key])
        try:
            self.assertTrue(web.url.startswith("https://"))
            secret_file = os.path.join(self.root, "web.secret")
            self.assertEqual(stat.S_IMODE(os.stat(secret_file).st_mode), 0o600)
            with open(secret_file) as kept:
                self.assertEqual(kept.read().strip(), web.secret)
            context = ssl.create_default_context()
            context.check_hostname = False
            context.verify_mode = ssl.CERT_NONE
            for path, status in (("/?token=" + web.secret, 200), ("/", 403)):
                page = http.client.HTTPSConnection("127.0.0.1", web.port, timeout=5, context=context)
                page.request("GET", path)
                response = page.getresponse()
                self.assertEqual(response.status, status, path)
                if status == 200:
                    self.assertIn("Secure", response.getheader("Set-Cookie"))
                page.close()
        finally:
            web.stop()
        self.assertFalse(os.path.exists(os.path.join(self.root, "web.secret")), "gone with the view")


class HostileClients(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="zorvane-web-limits.")
        cls.web = WebView(WEB, cls.root)
        cls.door = DoorNode(DOOR, SAMPLES, DROP_FILE, os.path.join(cls.root, "node1"), 1,
                            os.path.join(cls.root, "seats", "node1"), "Bob Example")
        assert cls.door.wait_for("Would you like instructions")

    @classmethod
    def tearDownClass(cls):
        cls.door.stop()
        cls.web.stop()
        shutil.rmtree(cls.root, ignore_errors=True)

    def get(self, path):
        page = http.client.HTTPConnection("127.0.0.1", self.web.port, timeout=5)
        try:
            page.request("GET", path, headers={"Cookie": "zorvane_web=" + self.web.secret})
            return page.getresponse().status
        finally:
            page.close()

    def raw(self):
        return socket.create_connection(("127.0.0.1", self.web.port), timeout=5)

    def test_without_the_secret_every_request_gets_403_and_nothing_else(self):
        for method, path, headers in (("GET", "/", {}), ("GET", "/cp437.js", {}), ("POST", "/ws", {}),
                                      ("GET", "/?token=", {}), ("GET", "/../web.secret", {}),
                                      ("GET", "/", {"Cookie": "zorvane_web=" + "f" * 64}),
                                      ("GET", "/", {"Cookie": "zorvane_web=" + self.web.secret[:-1]})):
            page = http.client.HTTPConnection("127.0.0.1", self.web.port, timeout=5)
            page.request(method, path, headers=headers)
            response = page.getresponse()
            self.assertEqual(response.status, 403, (method, path, headers))
            self.assertEqual(response.read(), b"")
            self.assertEqual(response.getheader("Content-Length"), "0")
            page.close()

    def test_malformed_and_oversized_requests_are_dropped(self):
        for bad in (b"\x00\xff\x16\x03garbage\r\n\r\n",
                    b"GET / HTTP/1.1\r\nX: " + b"a" * 20000 + b"\r\n\r\n",
                    b"POST /?token=" + self.web.secret.encode() + b" HTTP/1.1\r\nContent-Length: 99999\r\n\r\n"):
            with self.raw() as sock:
                sock.sendall(bad)
                self.assertTrue(closed_without_answer(sock), bad[:40])

    def test_a_websocket_from_another_site_is_refused(self):
        ws = WebSocket(self.web.port, self.web.secret, origin="http://evil.example")
        self.assertEqual(ws.status, 403)
        ws.close()

    def test_connections_beyond_the_bound_are_closed_and_the_node_goes_on(self):
        held = [self.raw() for _ in range(16)]
        try:
            time.sleep(0.2)
            extra = self.raw()
            self.assertTrue(closed_without_answer(extra, 2))
            extra.close()
            # The caller is served as before while the view is full.
            started = time.monotonic()
            self.door.types("n")
            self.assertTrue(self.door.wait_for("Your Selection:", 2))
            self.assertLess(time.monotonic() - started, 2)
        finally:
            for sock in held:
                sock.close()
        time.sleep(0.2)
        self.assertEqual(self.get("/"), 200)

    def test_a_flood_of_requests_is_held_to_a_rate(self):
        statuses = []
        page = http.client.HTTPConnection("127.0.0.1", self.web.port, timeout=5)
        for _ in range(150):
            page.request("GET", "/page.css", headers={"Cookie": "zorvane_web=" + self.web.secret})
            response = page.getresponse()
            response.read()
            statuses.append(response.status)
            if response.status != 200:
                page.close()
                page = http.client.HTTPConnection("127.0.0.1", self.web.port, timeout=5)
        page.close()
        self.assertIn(429, statuses)
        self.assertEqual(statuses[0], 200)
        # The bound is a rate: once the flood stops, requests are served again.
        time.sleep(2.1)
        self.assertEqual(self.get("/page.css"), 200)

    def test_a_hostile_page_is_let_go_and_the_next_page_is_served(self):
        ws = WebSocket(self.web.port, self.web.secret)
        self.assertEqual(ws.status, 101)
        for junk in ("sit 999", "key F5", "text \x1b[15~", "take", "leave", "\x00\xff", "sit -1"):
            ws.send(junk)
        ws.send("x" * 70000)  # longer than a page's message may be
        with self.assertRaises((ConnectionError, OSError)):
            while True:
                ws.receive()
        ws.close()
        page = WebSocket(self.web.port, self.web.secret)
        kinds = []
        while "node" not in kinds:
            opcode, payload = page.receive()
            if opcode == 1:
                kinds.append(json.loads(payload)["t"])
        page.close()
        self.assertTrue(self.door.process.poll() is None)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
