#!/usr/bin/env python3
"""Serves the bridge playground on loopback for the offline demo and tests.

    python3 demo/serve.py [--port 0] [--port-file FILE] [--request-log FILE]
                          [--profile temporary|real]

/specs and every path below it answer with the playground page, because the
client's home page is the server base followed by "/specs" and deep links
land on /specs/<id>. Other paths are files under demo/site. POST /__report
takes the records the page sends in its scripted mode.

With --port 0 the system picks a free port; it is printed as the first line
on standard output ("Serving http://127.0.0.1:PORT/specs") and, when asked,
written to --port-file once the socket is listening.
"""

import argparse
import http.server
import json
import os
import sys
import threading
from pathlib import Path
from urllib.parse import urlsplit

SITE_DIR = Path(__file__).resolve().parent / "site"
PLAYGROUND = SITE_DIR / "specs" / "index.html"
MAX_REPORT_BYTES = 1 << 20


class RequestLog:
    """Appends one JSON line per request or report; tests read it back."""

    def __init__(self, path):
        self._path = path
        self._lock = threading.Lock()

    def write(self, record):
        if self._path is None:
            return
        line = json.dumps(record, sort_keys=True) + "\n"
        with self._lock, open(self._path, "a", encoding="utf-8") as log:
            log.write(line)


def make_handler(request_log, demo_info):
    class PlaygroundHandler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=str(SITE_DIR), **kwargs)

        def end_headers(self):
            # Edits to the page show on the next reload.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def log_message(self, format, *args):
            sys.stderr.write("[serve] %s\n" % (format % args))

        def do_GET(self):
            self._serve(send_body=True)

        def do_HEAD(self):
            self._serve(send_body=False)

        def _serve(self, send_body):
            request_log.write({"method": self.command, "path": self.path})
            path = urlsplit(self.path).path
            if path == "/":
                self.send_response(302)
                self.send_header("Location", "/specs")
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif path == "/specs" or path.startswith("/specs/"):
                self._send_bytes(PLAYGROUND.read_bytes(), "text/html; charset=utf-8", send_body)
            elif path == "/demo-info.json" and demo_info is not None:
                self._send_bytes(json.dumps(demo_info).encode(), "application/json", send_body)
            elif send_body:
                super().do_GET()
            else:
                super().do_HEAD()

        def do_POST(self):
            path = urlsplit(self.path).path
            if path != "/__report":
                self.send_error(404)
                return
            try:
                length = int(self.headers.get("Content-Length", "0"))
            except ValueError:
                length = -1
            if length < 0 or length > MAX_REPORT_BYTES:
                self.send_error(413 if length > 0 else 400)
                return
            body = self.rfile.read(length)
            try:
                report = json.loads(body.decode("utf-8"))
            except (UnicodeDecodeError, json.JSONDecodeError):
                self.send_error(400, "report is not JSON")
                return
            request_log.write({"method": "POST", "path": self.path, "report": report})
            self.send_response(204)
            self.end_headers()

        def _send_bytes(self, data, content_type, send_body):
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if send_body:
                self.wfile.write(data)

    return PlaygroundHandler


def main():
    parser = argparse.ArgumentParser(description="Serve the Tolva bridge playground on loopback.")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=0, help="port, 0 for a free one (default)")
    parser.add_argument("--port-file", help="write the bound port here once listening")
    parser.add_argument("--request-log", help="append a JSON line per request and report here")
    parser.add_argument("--profile", choices=["temporary", "real"],
                        help="the client profile to announce to the page at /demo-info.json")
    options = parser.parse_args()

    demo_info = {"profile": options.profile} if options.profile else None
    handler = make_handler(RequestLog(options.request_log), demo_info)
    server = http.server.ThreadingHTTPServer((options.host, options.port), handler)
    server.daemon_threads = True
    port = server.server_address[1]
    if options.port_file:
        # Written atomically, so a reader never sees a half-written number.
        partial = options.port_file + ".partial"
        with open(partial, "w", encoding="utf-8") as out:
            out.write("%d\n" % port)
        os.replace(partial, options.port_file)
    print("Serving http://%s:%d/specs" % (options.host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
