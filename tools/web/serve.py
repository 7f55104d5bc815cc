#!/usr/bin/env python3
"""Serves the browser build's folder over HTTP with the types and headers the page needs.

    serve.py FOLDER [--host 127.0.0.1] [--port 8080]

WebAssembly must come as application/wasm for the browser to compile it while it downloads, and the
service worker must never be cached by the browser's HTTP cache, or a new build would not replace it.
The game uses no threads, so no cross-origin isolation headers are needed.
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
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".png": "image/png",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        # Revalidate every file: the service worker keeps the offline copy, not the HTTP cache.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


def lan_address():
    """The address other machines on the network reach this one by (no packet is sent)."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))
            return s.getsockname()[0]
        except OSError:
            return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--verbose", action="store_true")
    opt = ap.parse_args()
    handler = functools.partial(Handler, directory=opt.folder)
    try:
        server = http.server.ThreadingHTTPServer((opt.host, opt.port), handler)
    except OSError as e:
        sys.exit(f"serve.py: cannot listen on {opt.host}:{opt.port}: {e.strerror}")
    server.verbose = opt.verbose
    port = server.server_address[1]
    print(f"web: serving {opt.folder} at http://127.0.0.1:{port}/", flush=True)
    if opt.host == "0.0.0.0":
        addr = lan_address()
        if addr:
            print(f"web: on a phone in the same network, open http://{addr}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
