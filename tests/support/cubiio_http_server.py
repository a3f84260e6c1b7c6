#!/usr/bin/env python3
"""A scripted Cubiio for tests: the machine's HTTP interface on 127.0.0.1.

usage: cubiio_http_server.py SCRIPT.json LOG.txt FILES.json [PORT]

It keeps the files uploaded to it: "upload" (a multipart form with a part "data") stores one,
"list-uploads" lists them, "delete-uploads?file=NAME" deletes one and "delete-uploads" all.
FILES is rewritten after every change: {name: body as latin-1 text}.

SCRIPT maps a path (no query) to its answer and is read again for every request, so a test can
change it while the server runs: {"/status": {"kind": "json", "text": "{...}"}}.  Kinds:
  json     200 with "text" (default for the machine's own answers)
  status   the HTTP status "code" with "text"
  stall    reads the request and answers nothing for "seconds"
  delay    answers "text" after "seconds"
  close    announces a long body, sends a little, closes
  garbage  200 with random bytes
  xml      the stored files as <ul><li>name</li>...</ul> (list-uploads only)
A path without a script gets the machine's usual answer.  Each request appends one JSON line to
LOG when it arrives: {"method", "path", "query", "parts": [{"name", "filename", "type",
"body"}]}.  The chosen port is printed on the first line of stdout.
"""
import email
import email.policy
import http.server
import json
import os
import sys
import threading
import time
import urllib.parse

SCRIPT, LOG, FILES = sys.argv[1], sys.argv[2], sys.argv[3]
PORT = int(sys.argv[4]) if len(sys.argv) > 4 else 0
lock = threading.Lock()
files = {}

OK = '{"success": true}'
DEFAULTS = {
    "/status": '{"success": true, "value": {"isReady": true, "isBusy": false, "isPause": false}}',
    "/progress": '{"success": true, "value": {"isWorking": false, "progress": 0}}',
    "/pos": '{"success": true, "value": {"x": 0, "y": 0}}',
}


def save_files():
    tmp = FILES + ".new"
    with open(tmp, "w") as f:
        json.dump({k: v.decode("latin-1") for k, v in files.items()}, f)
    os.replace(tmp, FILES)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.handle_request(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.handle_request(self.rfile.read(length))

    def parts_of(self, body):
        ctype = self.headers.get("Content-Type", "")
        if not body or not ctype.startswith("multipart/"):
            return []
        msg = email.message_from_bytes(b"Content-Type: " + ctype.encode() + b"\r\n\r\n" + body,
                                       policy=email.policy.default)
        parts = []
        for p in msg.iter_parts():
            parts.append({"name": p.get_param("name", header="content-disposition"),
                          "filename": p.get_filename(),
                          "type": p.get_content_type(),
                          "body": p.get_payload(decode=True).decode("latin-1")})
        return parts

    def handle_request(self, body):
        url = urllib.parse.urlsplit(self.path)
        parts = self.parts_of(body)
        with lock:
            with open(LOG, "a") as log:
                log.write(json.dumps({"method": self.command, "path": url.path,
                                      "query": url.query, "parts": parts}) + "\n")
        try:
            self.answer(url, parts)
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    def send_text(self, text, code=200, kind="application/json"):
        data = text.encode() if isinstance(text, str) else text
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)

    def machine_answer(self, url, parts):
        path = url.path
        if path in DEFAULTS:
            return DEFAULTS[path]
        with lock:
            if path == "/upload":
                for p in parts:
                    if p["name"] == "data":
                        files[p["filename"]] = p["body"].encode("latin-1")
                save_files()
            elif path == "/list-uploads":
                return json.dumps({"success": True, "value": sorted(files)})
            elif path == "/delete-uploads":
                query = urllib.parse.parse_qs(url.query)
                if "file" in query:
                    files.pop(query["file"][0], None)
                else:
                    files.clear()
                save_files()
        return OK

    def answer(self, url, parts):
        try:
            with open(SCRIPT) as f:
                script = json.load(f)
        except (OSError, ValueError):
            script = {}
        entry = script.get(url.path)
        if entry is None:
            self.send_text(self.machine_answer(url, parts))
            return
        kind = entry["kind"]
        if kind == "json":
            self.send_text(entry["text"])
        elif kind == "status":
            self.send_text(entry.get("text", ""), entry["code"])
        elif kind == "stall":
            time.sleep(entry.get("seconds", 60))
        elif kind == "delay":
            time.sleep(entry.get("seconds", 1))
            self.send_text(entry["text"])
        elif kind == "close":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b'{"success": tr')
            self.wfile.flush()
        elif kind == "garbage":
            self.send_text(os.urandom(512), kind="application/octet-stream")
        elif kind == "xml":
            with lock:
                names = sorted(files)
            self.send_text("<ul>" + "".join("<li>%s</li>" % n for n in names) + "</ul>",
                           kind="text/html")


with open(FILES, "w") as f:
    f.write("{}")
server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
