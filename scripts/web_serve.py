#!/usr/bin/env python3
"""Serves the built browser app (scripts/web.sh serve).

Binds 127.0.0.1 unless asked for the LAN address. Files are served with the
types browsers insist on (wasm, the manifest) and revalidated on every visit,
so the service worker notices a new build.

Safe to leave on a network: only regular files inside the site are served (a
link leading out of it, a folder, a pipe or a device is 404, and no folder is
listed); at most MAX_WORKERS requests are answered at once, a request must
arrive whole within REQUEST_SECONDS of its connection, and at most
MAX_CONNECTIONS connections are held, the oldest one still arriving dropped
first. Where
the browser accepts it and FILE.br or FILE.gz lies beside FILE, that is sent,
with FILE's own type.
"""
import argparse
import collections
import concurrent.futures
import email.utils
import errno
import functools
import http.server
import io
import mimetypes
import os
import selectors
import socket
import stat
import sys
import threading
import time
import urllib.parse

MAX_WORKERS = 16
MAX_CONNECTIONS = 256
REQUEST_SECONDS = 10
SEND_SECONDS = 30  # a reader that takes nothing for this long is dropped
MAX_HEAD_BYTES = 64 * 1024  # the request line and headers

TYPES = {
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".html": "text/html",
    ".css": "text/css",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
}
# Preferred first: brotli is the smaller where both were made.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def content_type(name):
    ext = os.path.splitext(name)[1].lower()
    return TYPES.get(ext) or mimetypes.guess_type(name)[0] or "application/octet-stream"


def accepted_encodings(header):
    """The content codings an Accept-Encoding value allows (q above 0)."""
    allowed, star = set(), False
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        coding = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            k, _, v = f.strip().partition("=")
            if k.strip().lower() == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if coding == "*":
            star = q > 0
        elif coding and q > 0:
            allowed.add(coding)
        elif coding:
            allowed.discard(coding)
    if star:
        allowed |= {c for c, _ in ENCODINGS}
    return allowed


class SocketWriter(io.RawIOBase):
    def __init__(self, sock):
        self.sock = sock

    def writable(self):
        return True

    def write(self, b):
        self.sock.settimeout(SEND_SECONDS)
        self.sock.sendall(b)
        return len(b)


def site_file(root, path):
    """(real path, stat) when `path` leads to a regular file inside `root`, a
    real path; None otherwise (a link out of it, a folder, a pipe, a device)."""
    real = os.path.realpath(path)
    if real != root and not real.startswith(root + os.sep):
        return None
    try:
        st = os.stat(real)
    except (OSError, ValueError):
        return None
    return (real, st) if stat.S_ISREG(st.st_mode) else None


class Handler(http.server.SimpleHTTPRequestHandler):
    """Answers GET and HEAD from the site `directory`: its regular files only,
    never a listing. Works under Server below or any socketserver."""

    server_version = "tarot-web"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def setup(self):
        if isinstance(self.request, tuple):
            # Server read the request whole before a worker took it up.
            sock, head = self.request
            self.connection = self.request = sock
            self.rfile = io.BytesIO(head)
            self.wfile = SocketWriter(sock)
        else:
            super().setup()

    def finish(self):
        if isinstance(self.wfile, SocketWriter):
            return
        super().finish()

    def log_message(self, fmt, *args):
        if not getattr(self.server, "quiet", False):
            # The request line is the client's: nothing in it reaches the terminal raw.
            text = "".join(c if 32 <= ord(c) < 127 else "\\x%02x" % (ord(c) & 0xFF) for c in fmt % args)
            sys.stderr.write("%s - - [%s] %s\n" % (self.address_string(), self.log_date_time_string(), text))

    def resolve(self):
        """The regular file inside the site that the request names, or None."""
        root = os.path.realpath(self.directory)
        raw = self.path.split("?", 1)[0].split("#", 1)[0]
        if not raw.startswith("/"):
            return None
        try:
            path = urllib.parse.unquote(raw, errors="strict")
        except UnicodeDecodeError:
            return None
        if any(ord(c) < 32 or ord(c) == 127 for c in path) or "\\" in path:
            return None
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") for p in parts):
            return None
        if path.endswith("/") or not parts:
            parts.append("index.html")
        return site_file(root, os.path.join(root, *parts))

    def send_head(self):
        """Sends the status and headers; the open file to copy, or None."""
        target = self.resolve()
        if target is None:
            self.send_error(404, "Not found")
            return None
        root = os.path.realpath(self.directory)
        path, st = target
        headers = {"Content-Type": content_type(path), "Cache-Control": "no-cache"}
        allowed = accepted_encodings(self.headers.get("Accept-Encoding"))
        sibling = None
        for coding, suffix in ENCODINGS:
            found = site_file(root, path + suffix)
            if found:
                headers["Vary"] = "Accept-Encoding"
                if sibling is None and coding in allowed:
                    sibling = (coding, found)
        if sibling:
            headers["Content-Encoding"] = sibling[0]
            path, st = sibling[1]
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(email.utils.parsedate_to_datetime(since).timestamp()) >= int(st.st_mtime):
                    self.send_response(304)
                    for k in ("Cache-Control", "Vary"):
                        if k in headers:
                            self.send_header(k, headers[k])
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        try:
            f = open(path, "rb")
        except OSError:
            self.send_error(404, "Not found")
            return None
        self.send_response(200)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.end_headers()
        return f

    def end_headers(self):
        # The site's files are revalidated on every visit, as the service worker
        # expects; send_head sets it for files, this for everything else.
        if not any(h.lower().startswith(b"cache-control:") for h in getattr(self, "_headers_buffer", [])):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404, "Not found")
        return None


class Server:
    """Reads every request's head on one thread, without a thread per
    connection, and hands only whole ones to a bounded pool of workers: a peer
    that connects and says nothing, or sends its request a byte at a time,
    holds no worker, and is dropped when its REQUEST_SECONDS are up."""

    def __init__(self, host, port, directory, quiet, handler_class=Handler):
        self.handler = functools.partial(handler_class, directory=directory)
        self.quiet = quiet
        family = socket.AF_INET6 if ":" in host else socket.AF_INET
        self.sock = socket.socket(family, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            self.sock.bind((host, port))
            self.sock.listen(128)
        except OSError:
            self.sock.close()
            raise
        self.sock.setblocking(False)
        self.server_address = self.sock.getsockname()
        self.server_name, self.server_port = host, self.server_address[1]
        self.pool = concurrent.futures.ThreadPoolExecutor(MAX_WORKERS)
        self.lock = threading.Lock()
        # Connections whose request has not come whole, oldest first: address,
        # bytes so far, deadline.
        self.pending = collections.OrderedDict()
        self.busy = 0  # connections handed to the workers
        self.stopping = False

    def work(self, conn, address, head):
        try:
            conn.setblocking(True)
            self.handler((conn, head), address, self)
        except (OSError, ValueError):
            pass  # a peer that went away mid-answer: nothing more to say
        finally:
            conn.close()
            with self.lock:
                self.busy -= 1

    def serve_forever(self):
        self.sel = selectors.DefaultSelector()
        self.sel.register(self.sock, selectors.EVENT_READ)
        while not self.stopping:
            for key, _ in self.sel.select(timeout=0.5):
                if key.fileobj is self.sock:
                    self.accept()
                else:
                    self.receive(key.fileobj)
            now = time.monotonic()
            while self.pending:
                conn = next(iter(self.pending))
                if self.pending[conn][2] > now:
                    break
                self.drop(conn)
        self.sel.close()

    def receive(self, conn):
        address, head, _ = self.pending[conn]
        try:
            chunk = conn.recv(65536)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            chunk = b""
        if not chunk:
            self.drop(conn)
            return
        head += chunk
        end = head.find(b"\r\n\r\n")
        if end < 0:
            end = head.find(b"\n\n")
        if end < 0:
            if len(head) > MAX_HEAD_BYTES:
                self.drop(conn)
            return
        self.sel.unregister(conn)
        del self.pending[conn]
        with self.lock:
            self.busy += 1
        self.pool.submit(self.work, conn, address, bytes(head))

    def accept(self):
        for _ in range(64):
            try:
                conn, address = self.sock.accept()
            except (BlockingIOError, InterruptedError):
                return
            except OSError:
                # Out of descriptors: the oldest waiting connection makes room.
                self.drop_oldest()
                return
            with self.lock:
                full = len(self.pending) + self.busy >= MAX_CONNECTIONS
            if full and not self.drop_oldest():
                conn.close()  # every connection held is a request being answered
                continue
            conn.setblocking(False)
            self.pending[conn] = (address, bytearray(), time.monotonic() + REQUEST_SECONDS)
            self.sel.register(conn, selectors.EVENT_READ)

    def drop(self, conn):
        self.sel.unregister(conn)
        del self.pending[conn]
        conn.close()

    def drop_oldest(self):
        if not self.pending:
            return False
        self.drop(next(iter(self.pending)))
        return True

    def shutdown(self):
        self.stopping = True
        self.pool.shutdown(wait=False, cancel_futures=True)
        self.sock.close()


def lan_address():
    # The address this machine would use to reach other hosts; nothing is sent.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.connect(("192.0.2.1", 9))
        return s.getsockname()[0]


def port_number(text):
    try:
        port = int(text, 10)
    except ValueError:
        port = -1
    if not 0 <= port <= 65535:
        raise argparse.ArgumentTypeError("not a port number from 0 to 65535: %r" % text[:80])
    return port


class Parser(argparse.ArgumentParser):
    def error(self, message):
        # One line, naming the option: no usage block, no traceback.
        sys.stderr.write("web: %s (scripts/web.sh serve [--lan] [--port N])\n" % message)
        sys.exit(2)


def main():
    p = Parser()
    p.add_argument("--dir", required=True)
    p.add_argument("--bind", default="127.0.0.1", help="an address, or 'lan' for this machine's network address")
    p.add_argument("--port", type=port_number, default=8000)
    p.add_argument("--quiet", action="store_true")
    a = p.parse_args()
    if not os.path.isdir(a.dir):
        sys.stderr.write("web: --dir %r is not a folder\n" % a.dir[:80])
        return 2
    try:
        host = lan_address() if a.bind == "lan" else a.bind
    except OSError as e:
        sys.stderr.write("web: no network address to serve on (%s); leave out --lan\n" % e.strerror)
        return 2
    try:
        server = Server(host, a.port, a.dir, a.quiet)
    except OSError as e:
        why = "the port is in use" if e.errno == errno.EADDRINUSE else (e.strerror or str(e))
        sys.stderr.write("web: cannot serve on %s port %d: %s; pick another with --port N\n" % (host, a.port, why))
        return 2
    print(f"web: serving {a.dir} on http://{host}:{server.server_port}/  (Ctrl-C stops)", flush=True)
    if a.bind == "lan":
        print("web: a phone on this network can open that address; installing and offline use need "
              "a secure origin (https or localhost) in most browsers", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
