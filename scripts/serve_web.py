#!/usr/bin/env python3
"""make serve-web: serves the browser build (build-web/) for trying it on a phone or in a
desktop browser, as a host should: each file's precompressed copy (.br, else .gz, as
the browser accepts) with Content-Encoding and the file's own type (application/wasm
for the wasm, so that the browser compiles it while it downloads), a validator so that
an unchanged file costs a "not modified", and Cache-Control: no-cache so that a new build
is seen at once.

    python3 scripts/serve_web.py [--bind ADDRESS] [--port PORT] [DIR]

--port 0 picks a free port. The first line printed names the address served.
"""
import argparse
import email.utils
import http.server
import os
import socket
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The content codings an Accept-Encoding header allows (q > 0)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0
        if name and q > 0:
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    server_version = "inkway-serve-web"

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

    def do_HEAD(self):
        self.serve(body=False)

    def do_GET(self):
        self.serve(body=True)

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if os.path.commonpath([full, self.root]) != self.root or not os.path.isfile(full):
            return None
        # The compressed copies are served in the originals' place, never by their own names.
        if full.endswith((".gz", ".br")):
            return None
        return full

    def serve(self, body):
        full = self.resolve()
        if not full:
            self.send_error(404)
            return
        ctype = TYPES.get(os.path.splitext(full)[1], "application/octet-stream")
        send, coding = full, None
        ok = accepted(self.headers.get("Accept-Encoding"))
        for name, ext in ENCODINGS:
            if name in ok and os.path.isfile(full + ext) and os.path.getmtime(full + ext) >= os.path.getmtime(full):
                send, coding = full + ext, name
                break
        st = os.stat(send)
        etag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, "-" + coding if coding else "")
        self.protocol_version = "HTTP/1.1"
        if etag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body:
            with open(send, "rb") as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)


def lan_address():
    """This machine's address on the local network (for a phone beside it), if any."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks a route
            return s.getsockname()[0]
    except OSError:
        return None


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description="Serves the browser build, compressed.")
    ap.add_argument("dir", nargs="?", default=os.path.join(here, "build-web"))
    ap.add_argument("--bind", default="0.0.0.0", help="address to listen on (default: every interface)")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--quiet", action="store_true", help="no line per request")
    a = ap.parse_args()
    root = os.path.realpath(a.dir)
    if not os.path.isfile(os.path.join(root, "index.html")):
        print(f"serve-web: no browser build in {root} (make web builds it)", file=sys.stderr)
        return 1
    Handler.root = root
    httpd = http.server.ThreadingHTTPServer((a.bind, a.port), Handler)
    httpd.quiet = a.quiet
    httpd.daemon_threads = True
    port = httpd.server_address[1]
    host = "127.0.0.1" if a.bind in ("0.0.0.0", "") else a.bind
    print(f"serve-web: serving {root} on http://{host}:{port}/", flush=True)
    lan = lan_address() if a.bind in ("0.0.0.0", "") else None
    if lan and lan != host:
        print(f"serve-web: on a phone in the same network: http://{lan}:{port}/ (installing it and "
              "playing offline need https or localhost there: see README)", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
