#!/usr/bin/env python3
"""A scripted network camera for tests: an HTTP server on 127.0.0.1.

usage: camera_http_server.py SCRIPT.json LOG.txt [PORT]

SCRIPT maps a path to what it answers and is read again for every request, so a test can
change it while the server runs:  {"/config": {"kind": "text", "text": "{...}"},
"/streamJpg/0": {"kind": "file", "path": "/tmp/frame.jpg"}}.  Kinds: text, file, stall (never
answers), close (announces a length, sends a little, closes), big (100 MiB), bigstream (100 MiB
with no length announced: the body ends when the connection closes), garbage.
A path without a script answers 404.  Each finished request appends one line to LOG:
"<path> <start ms> <end ms> <open requests at start>", times on the monotonic clock.
The chosen port is printed on the first line of stdout.
"""
import http.server
import json
import os
import sys
import threading
import time

SCRIPT, LOG = sys.argv[1], sys.argv[2]
PORT = int(sys.argv[3]) if len(sys.argv) > 3 else 0
lock = threading.Lock()
open_requests = 0


def now_ms():
    return time.monotonic() * 1000.0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        global open_requests
        with lock:
            open_requests += 1
            concurrent = open_requests
        start = now_ms()
        try:
            self.answer()
        except (BrokenPipeError, ConnectionResetError):
            pass
        finally:
            with lock:
                open_requests -= 1
                with open(LOG, "a") as log:
                    log.write("%s %.1f %.1f %d\n" % (self.path, start, now_ms(), concurrent))
            self.close_connection = True

    def send_body(self, body, kind="application/octet-stream"):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def answer(self):
        try:
            with open(SCRIPT) as f:
                script = json.load(f)
        except (OSError, ValueError):
            script = {}
        entry = script.get(self.path)
        if entry is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            return
        kind = entry["kind"]
        if kind == "text":
            self.send_body(entry["text"].encode(), "application/json")
        elif kind == "file":
            with open(entry["path"], "rb") as f:
                self.send_body(f.read(), "image/jpeg")
        elif kind == "garbage":
            self.send_body(os.urandom(4096))
        elif kind == "stall":
            time.sleep(entry.get("seconds", 60))
            self.send_body(b"")
        elif kind == "close":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"\xff\xd8" + b"\0" * 100)
            self.wfile.flush()
        elif kind in ("big", "bigstream"):
            size = entry.get("bytes", 100 * 1024 * 1024)
            self.send_response(200)
            if kind == "big":
                self.send_header("Content-Length", str(size))
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b"\0" * (1024 * 1024)
            sent = 0
            while sent < size:
                self.wfile.write(chunk[: min(len(chunk), size - sent)])
                sent += len(chunk)


server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
