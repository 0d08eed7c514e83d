"""Runs scripted play-throughs of the real game binary and reads their state dumps."""
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BIN = sys.argv[1] if len(sys.argv) > 1 else "build/inkway"
FAILED = []


def run(script, data_dir=None, expect_ok=True, timeout=240):
    """Plays `script` (a dict) in `data_dir` (fresh when None); answers (dump, data_dir)."""
    data_dir = data_dir or tempfile.mkdtemp(prefix="inkway-e2e-")
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(script, f)
        path = f.name
    try:
        p = subprocess.run([BIN, "--headless", "--data-dir", data_dir, "--script", path, "--dump-state"],
                           capture_output=True, text=True, timeout=timeout)
    finally:
        os.unlink(path)
    try:
        dump = json.loads(p.stdout)
    except json.JSONDecodeError:
        raise AssertionError("no state dump; exit %d; stderr:\n%s" % (p.returncode, p.stderr))
    if expect_ok and p.returncode != 0:
        raise AssertionError("run failed (%d): %s\n%s" % (p.returncode, dump.get("error"), p.stderr[-2000:]))
    dump["_exit"] = p.returncode
    dump["_stderr"] = p.stderr
    return dump, data_dir


def refused(script):
    """Runs a script that must be refused before play; answers (exit code, stderr)."""
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        f.write(script if isinstance(script, str) else json.dumps(script))
        path = f.name
    data_dir = tempfile.mkdtemp(prefix="inkway-e2e-")
    try:
        p = subprocess.run([BIN, "--headless", "--data-dir", data_dir, "--script", path, "--dump-state"],
                           capture_output=True, text=True, timeout=60)
    finally:
        os.unlink(path)
        shutil.rmtree(data_dir, ignore_errors=True)
    return p.returncode, p.stderr


def stored(data_dir, key="USERDATA"):
    """The value under `key` in the save, read with SQLite as any tool would."""
    con = sqlite3.connect(os.path.join(data_dir, "prefs.sqlite3"))
    try:
        row = con.execute("select value from prefs where key = ?", (key,)).fetchone()
        return row[0] if row else None
    finally:
        con.close()


def probe_server(status, later=None, first=1, delay=0.0):
    """A local HTTP server on 127.0.0.1 answering every request with `status` (or, when
    `later` is given, the first `first` requests with `status` and the rest with `later`),
    `delay` seconds after the request comes in; answers (url, requests) where requests
    lists the request lines seen. It lives until the process ends."""
    seen = []

    class Handler(BaseHTTPRequestHandler):
        def answer(self):
            seen.append(self.requestline)
            if delay:
                time.sleep(delay)
            try:
                self.send_response(status if later is None or len(seen) <= first else later)
                self.send_header("Content-Length", "0")
                self.end_headers()
            except OSError:
                pass  # the game went away before the answer
        do_HEAD = do_GET = answer

        def log_message(self, *args):
            pass

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d/probe" % server.server_address[1], seen


def check(cond, what):
    if not cond:
        FAILED.append(what)
        print("FAIL:", what)


def near(a, b, tol):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def finish(name):
    if FAILED:
        print("%s: %d check(s) failed" % (name, len(FAILED)))
        sys.exit(1)
    print("%s: ok" % name)
    sys.exit(0)


def cleanup(*dirs):
    for d in dirs:
        shutil.rmtree(d, ignore_errors=True)
