#!/usr/bin/env python3
"""Serves the built browser app (scripts/web.sh serve).

Binds 127.0.0.1 unless asked for the LAN address. Files are served with the
types browsers insist on (wasm, the manifest) and revalidated on every visit,
so the service worker notices a new build.
"""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not getattr(self.server, "quiet", False):
            super().log_message(fmt, *args)


def lan_address():
    # The address this machine would use to reach other hosts; nothing is sent.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.connect(("192.0.2.1", 9))
        return s.getsockname()[0]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--bind", default="127.0.0.1", help="an address, or 'lan' for this machine's network address")
    p.add_argument("--port", type=int, default=8000)
    p.add_argument("--quiet", action="store_true")
    a = p.parse_args()
    host = lan_address() if a.bind == "lan" else a.bind
    server = http.server.ThreadingHTTPServer((host, a.port), functools.partial(Handler, directory=a.dir))
    server.quiet = a.quiet
    print(f"web: serving {a.dir} on http://{host}:{server.server_address[1]}/  (Ctrl-C stops)", flush=True)
    if a.bind == "lan":
        print("web: a phone on this network can open that address; installing and offline use need "
              "a secure origin (https or localhost) in most browsers", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
