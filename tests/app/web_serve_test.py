#!/usr/bin/env python3
"""The browser app's web server on a hostile network: paths that lead out of
the site, bad bytes, idle and slow connections, bad options; and the
compressed siblings it sends where the browser takes them."""
import gzip
import http.client
import importlib.util
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web_serve.py")
spec = importlib.util.spec_from_file_location("web_serve", SCRIPT)
web_serve = importlib.util.module_from_spec(spec)
spec.loader.exec_module(web_serve)


class Served(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = cls.tmp.name
        cls.site = os.path.join(root, "site")
        os.makedirs(os.path.join(cls.site, "icons"))
        with open(os.path.join(root, "secret"), "w") as f:
            f.write("secret")
        with open(os.path.join(cls.site, "index.html"), "w") as f:
            f.write("<p>page</p>")
        cls.js = b"console.log('tarot');" * 50
        with open(os.path.join(cls.site, "tarot.js"), "wb") as f:
            f.write(cls.js)
        with open(os.path.join(cls.site, "tarot.js.gz"), "wb") as f:
            f.write(gzip.compress(cls.js))
        with open(os.path.join(cls.site, "tarot.js.br"), "wb") as f:
            f.write(b"pretend brotli")
        with open(os.path.join(cls.site, "icons", "a.png"), "wb") as f:
            f.write(b"\x89PNG")
        os.symlink("/etc", os.path.join(cls.site, "out"))
        os.symlink(os.path.join(root, "secret"), os.path.join(cls.site, "secret.txt"))
        os.symlink("index.html", os.path.join(cls.site, "inside.html"))
        os.mkfifo(os.path.join(cls.site, "pipe.js"))
        web_serve.REQUEST_SECONDS = 1
        cls.server = web_serve.Server("127.0.0.1", 0, cls.site, quiet=True)
        cls.port = cls.server.server_port
        cls.thread = threading.Thread(target=cls.server.serve_forever, daemon=True)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.tmp.cleanup()

    def get(self, path, headers=None, method="GET"):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.putrequest(method, path, skip_accept_encoding=True)
        for k, v in (headers or {}).items():
            c.putheader(k, v)
        c.endheaders()
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_only_regular_files_inside_the_site(self):
        cases = [
            ("/", 200), ("/index.html", 200), ("/inside.html", 200), ("/icons/a.png", 200),
            ("/index.html?v=0123abcd", 200),           # the query names no file
            ("/out/passwd", 404), ("/secret.txt", 404),  # links that lead out
            ("/icons/", 404), ("/icons", 404),          # no listings
            ("/pipe.js", 404),                          # not a regular file: never opened
            ("/%00", 404), ("/index.html%00", 404), ("/%ff", 404), ("/a%0d%0aSet-Cookie:x", 404),
            ("/../secret", 404), ("/%2e%2e/secret", 404), ("/icons/..%2f..%2fsecret", 404),
            ("http://example.com/index.html", 404), ("/nothing", 404),
        ]
        for path, status in cases:
            with self.subTest(path=path):
                r, _ = self.get(path)
                self.assertEqual(r.status, status)

    def test_a_compressed_sibling_is_sent_where_the_browser_takes_it(self):
        cases = [
            ("gzip, deflate, br", "br", b"pretend brotli"),
            ("gzip", "gzip", gzip.compress(self.js)),
            ("br;q=0, gzip;q=0.5", "gzip", gzip.compress(self.js)),
            ("", None, self.js),
            ("identity", None, self.js),
        ]
        for accept, coding, body in cases:
            with self.subTest(accept=accept):
                r, got = self.get("/tarot.js?v=1", {"Accept-Encoding": accept} if accept else None)
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Encoding"), coding)
                self.assertEqual(r.getheader("Content-Type"), "text/javascript")
                self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(got, body)
                self.assertEqual(int(r.getheader("Content-Length")), len(body))
        r, got = self.get("/index.html", {"Accept-Encoding": "br"})
        self.assertIsNone(r.getheader("Content-Encoding"))
        self.assertIsNone(r.getheader("Vary"))
        r, got = self.get("/tarot.js", {"Accept-Encoding": "br"}, method="HEAD")
        self.assertEqual((r.status, got), (200, b""))

    def test_idle_and_slow_connections_neither_hold_it_nor_pile_up(self):
        # More idle connections than it holds, and some that send half a
        # request: a real request is still answered, and the slow ones are
        # closed once their time is up.
        idle = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(web_serve.MAX_CONNECTIONS + 50)]
        slow = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(web_serve.MAX_WORKERS * 2)]
        for s in slow:
            s.sendall(b"GET /index.html HTTP/1.0\r\nHost: x\r\n")
        r, body = self.get("/index.html")
        self.assertEqual((r.status, body), (200, b"<p>page</p>"))
        slow[0].settimeout(10)
        self.assertEqual(slow[0].recv(100), b"")  # closed unanswered once its time ran out
        r, _ = self.get("/index.html")
        self.assertEqual(r.status, 200)
        for s in idle + slow:
            s.close()


class UnderAnyServer(unittest.TestCase):
    """The handler alone, under the standard library's own server (as the
    browser test runs it): the same rules hold."""

    def test_the_handler_keeps_its_rules_under_a_plain_server(self):
        import functools
        import http.server
        with tempfile.TemporaryDirectory() as root:
            site = os.path.join(root, "site")
            os.makedirs(site)
            with open(os.path.join(site, "index.html"), "w") as f:
                f.write("page")
            os.symlink("/etc", os.path.join(site, "out"))
            httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                    functools.partial(web_serve.Handler, directory=site))
            httpd.quiet = True
            threading.Thread(target=httpd.serve_forever, daemon=True).start()
            try:
                for path, status in [("/", 200), ("/index.html?v=1", 200), ("/out/passwd", 404), ("/out/", 404),
                                     ("/%00", 404)]:
                    c = http.client.HTTPConnection("127.0.0.1", httpd.server_address[1], timeout=10)
                    c.request("GET", path)
                    r = c.getresponse()
                    r.read()
                    c.close()
                    self.assertEqual(r.status, status, path)
                    self.assertEqual(r.getheader("Cache-Control"), "no-cache", path)
            finally:
                httpd.shutdown()
                httpd.server_close()


class Options(unittest.TestCase):
    def run_server(self, *args):
        with tempfile.TemporaryDirectory() as site:
            p = subprocess.run([sys.executable, SCRIPT, "--dir", site, "--quiet", *args],
                               capture_output=True, text=True, timeout=20)
        return p.returncode, p.stderr

    def test_a_bad_or_busy_port_gives_one_line_and_status_2(self):
        busy = socket.socket()
        busy.bind(("127.0.0.1", 0))
        busy.listen(1)
        cases = [("99999", "99999"), ("-1", "-1"), ("eighty", "eighty"), (str(busy.getsockname()[1]), "in use")]
        for port, says in cases:
            with self.subTest(port=port):
                status, err = self.run_server("--port", port)
                self.assertEqual(status, 2)
                self.assertEqual(len(err.strip().splitlines()), 1, err)
                self.assertIn("--port", err)
                self.assertIn(says, err)
                self.assertNotIn("Traceback", err)
        busy.close()


if __name__ == "__main__":
    unittest.main()
