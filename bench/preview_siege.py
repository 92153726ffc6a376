#!/usr/bin/env python3
"""The preview service under resource attacks, two servers side by side in
one run (e.g. the one before a change and the one after it):

    preview_siege.py OUT_DIR ZIP SKINDB_A SKINDB_B

OUT_DIR is a published skin database, ZIP a normal skin upload. For each
attack, each server is started afresh (pinned to SERVE_CORES, default 0-3;
this script to LOAD_CORES, default 8-11, by the caller) and measured in
turn: normal uploads (4 users of their own addresses, who send a refused
upload again after its Retry-After) without the attack and during it, as
req/s and p99 (medians of ROUNDS rounds, default 3), plus the figure the
attack aims at. Prints one table."""
import http.client
import io
import os
import re
import selectors
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

CORES = os.environ.get("SERVE_CORES", "0-3")
ROUNDS = int(os.environ.get("ROUNDS", "3"))


def zip_of(entries):
    b = io.BytesIO()
    with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return b.getvalue()


class Server:
    def __init__(self, skindb, out):
        self.tmp = tempfile.mkdtemp(prefix="siege-tmp-")
        self.process = subprocess.Popen(
            ["taskset", "-c", CORES, skindb, "serve", out, "--port", "0", "--previews"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            env=dict(os.environ, TMPDIR=self.tmp))
        self.port = int(re.search(r":(\d+)/", self.process.stdout.readline()).group(1))
        self.lines = []
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        for line in self.process.stdout:
            self.lines.append(line)

    def workers(self):
        pids = []
        for task in os.listdir("/proc/%d/task" % self.process.pid):
            with open("/proc/%d/task/%s/children" % (self.process.pid, task)) as f:
                pids += [int(p) for p in f.read().split()]
        return pids

    def left_folders(self):
        found = subprocess.run(["find", self.tmp, "-mindepth", "1", "-type", "d"],
                               capture_output=True, text=True).stdout
        return len(found.splitlines())

    def stop(self):
        started = time.monotonic()
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        took = time.monotonic() - started
        subprocess.run(["rm", "-rf", self.tmp])
        return took


def post(port, body, source, timeout=60, headers=None):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout,
                                   source_address=(source, 0))
    try:
        c.request("POST", "/vantiro/preview", body=body, headers=headers or {})
        r = c.getresponse()
        r.read()
        return r.status, r.getheader("Retry-After")
    except (OSError, http.client.HTTPException):
        return 0, None
    finally:
        c.close()


def normal_uploads(port, zip_bytes, requests=24, users=4):
    latencies, failed, lock = [], [0], threading.Lock()
    todo = iter(range(requests))

    def user(n):
        while True:
            with lock:
                if next(todo, None) is None:
                    return
            started = time.monotonic()
            ok = False
            while time.monotonic() - started < 30:
                status, after = post(port, zip_bytes, "127.0.8.%d" % (n + 1))
                if status == 200:
                    ok = True
                    break
                time.sleep(min(float(after or 0.05), 1.0))
            with lock:
                latencies.append(time.monotonic() - started)
                failed[0] += 0 if ok else 1

    started = time.monotonic()
    threads = [threading.Thread(target=user, args=(n,)) for n in range(users)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    wall = time.monotonic() - started
    latencies.sort()
    return requests / wall, latencies[min(len(latencies) - 1, int(0.99 * len(latencies)))] * 1e3


def normal_gets(port, requests=300):
    latencies = []
    for _ in range(requests):
        started = time.monotonic()
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=30,
                                         source_address=("127.0.9.1", 0))
            s.sendall(b"GET /vantiro/skins.xml HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            while s.recv(65536):
                pass
            s.close()
        except OSError:
            pass
        latencies.append(time.monotonic() - started)
    latencies.sort()
    return latencies[int(0.99 * (len(latencies) - 1))] * 1e3


class Attack:
    """Runs `body(stop)` on a thread from start() to stop()."""

    def __init__(self, body):
        self.body, self.stopping = body, threading.Event()

    def start(self):
        self.thread = threading.Thread(target=self.body, args=(self.stopping,), daemon=True)
        self.thread.start()
        time.sleep(1.0)

    def stop(self):
        self.stopping.set()
        self.thread.join()


def keep_open(port, sources, per_source, head=b"", trickle=None):
    """Keeps per_source connections open from each source, reopened as the
    server closes them; each sends `head`, then a byte of `trickle` a second."""
    def body(stopping):
        sel = selectors.DefaultSelector()

        def opened(source):
            try:
                s = socket.socket()
                s.bind((source, 0))
                s.setblocking(False)
                s.connect_ex(("127.0.0.1", port))
                sel.register(s, selectors.EVENT_READ, source)
                if head:
                    time.sleep(0)
                return s
            except OSError:
                return None

        socks = [opened(src) for src in sources for _ in range(per_source)]
        time.sleep(0.2)
        for s in socks:
            if s and head:
                try:
                    s.send(head)
                except OSError:
                    pass
        last = time.monotonic()
        while not stopping.is_set():
            for key, _ in sel.select(0.1):
                try:
                    data = key.fileobj.recv(65536)
                except OSError:
                    data = b""
                if not data:
                    sel.unregister(key.fileobj)
                    key.fileobj.close()
                    s = opened(key.data)
                    if s and head:
                        time.sleep(0.001)
                        try:
                            s.send(head)
                        except OSError:
                            pass
            if trickle and time.monotonic() - last >= 1:
                last = time.monotonic()
                for key in list(sel.get_map().values()):
                    try:
                        key.fileobj.send(trickle)
                    except OSError:
                        pass
        for key in list(sel.get_map().values()):
            key.fileobj.close()
    return body


def repeat_posts(port, body_bytes, clients, source_of, most=1000000):
    def body(stopping):
        def one(n):
            for _ in range(most):
                if stopping.is_set():
                    return
                post(port, body_bytes, source_of(n), timeout=60)
        threads = [threading.Thread(target=one, args=(n,), daemon=True) for n in range(clients)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    return body


def main():
    out, zip_path, skindbs = sys.argv[1], sys.argv[2], sys.argv[3:5]
    with open(zip_path, "rb") as f:
        normal = f.read()
    deep = zip_of([("a/" * 32000, b"")])
    wide = zip_of([("x/" * 150 + "%d/" % i, b"") for i in range(500)])
    head_only = (b"POST /vantiro/preview HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n")

    attacks = [
        ("three 128 KB archives of 32 000 nested folders, one after another",
         lambda port: repeat_posts(port, deep, 1, lambda n: "127.0.10.1", 3)),
        ("eight 342 KB archives of 500 x 150 folders at once, again and again",
         lambda port: repeat_posts(port, wide, 8, lambda n: "127.0.10.%d" % (n + 1))),
        ("24 bodies from one address at 1 byte a second",
         lambda port: keep_open(port, ["127.0.11.1"], 24, head_only, b"z")),
        ("24 bodies from 24 addresses at 1 byte a second",
         lambda port: keep_open(port, ["127.0.12.%d" % (n + 1) for n in range(24)], 1, head_only,
                                b"z")),
        ("1000 idle connections from 20 addresses, reopened as cut",
         lambda port: keep_open(port, ["127.0.13.%d" % (n + 1) for n in range(20)], 50)),
        ("uploads in Transfer-Encoding: gzip from 24 addresses",
         lambda port: keep_open(port, ["127.0.14.%d" % (n + 1) for n in range(24)], 1,
                                b"POST /vantiro/preview HTTP/1.1\r\nHost: x\r\n"
                                b"Transfer-Encoding: gzip\r\n\r\n")),
    ]
    print("%-68s %-6s %-22s %-22s %s" % ("attack", "server", "uploads alone", "uploads attacked",
                                        "what it aims at"))
    for what, make in attacks:
        for label, skindb in zip("AB", skindbs):
            alone, attacked, aimed = [], [], []
            for _ in range(ROUNDS):
                server = Server(skindb, out)
                normal_uploads(server.port, normal, 4, 1)  # warm up
                alone.append(normal_uploads(server.port, normal))
                attack = Attack(make(server.port))
                attack.start()
                attacked.append(normal_uploads(server.port, normal))
                if "idle" in what:
                    aimed.append("GET p99 %.0f ms" % normal_gets(server.port))
                elif "32 000" in what:
                    aimed.append("%d folders left" % server.left_folders())
                attack.stop()
                if "32 000" in what or "500 x 150" in what:
                    time.sleep(1)
                    aimed.append("%d left" % server.left_folders())
                server.stop()
            med = lambda runs, i: statistics.median(r[i] for r in runs)
            print("%-68s %-6s %-22s %-22s %s" % (
                what[:68], label, "%.1f/s p99 %.0f ms" % (med(alone, 0), med(alone, 1)),
                "%.1f/s p99 %.0f ms" % (med(attacked, 0), med(attacked, 1)),
                ", ".join(sorted(set(aimed)))))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
