#!/usr/bin/env python3
"""`tavrel-skindb serve --previews` against the real programs: its answer for
a skin equals `tavrel render` and `tavrel check`, hostile uploads are answered
with 4xx and the checker's errors, nothing stays in the temporary folder, a
flood of uploads gets 503s with the server's memory bounded, and a trickling
upload is cut off.

usage: preview_service_test.py TAVREL_SKINDB TAVREL"""
import asyncio
import base64
import io
import json
import os
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import preview_fixture as fx  # noqa: E402

SKINDB = TAVREL = None


def zip_bytes(entries):
    """A ZIP of (ZipInfo or name, bytes) pairs."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in entries:
            z.writestr(info, data)
    return out.getvalue()


def special(name, mode, data=b""):
    info = zipfile.ZipInfo(name)
    info.create_system = 3  # Unix, so the mode counts
    info.external_attr = mode << 16
    return info, data


def checked(folder):
    """`tavrel check --json` of a folder, its file names relative to it."""
    result = subprocess.run([TAVREL, "check", "--json", os.path.join(folder, "skin.xml")],
                            stdout=subprocess.PIPE, check=False)
    findings = json.loads(result.stdout)
    for f in findings:
        for key in ("file", "message"):
            f[key] = f[key].replace(folder + "/", "")
    return findings


class PreviewService(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="preview-test-")
        cls.skin = os.path.join(cls.work, "skins", "Cat", "real")
        fx.write_skin(cls.skin, cheat_size=(30, 48))  # one warning
        cls.out = os.path.join(cls.work, "out")
        fx.build_database(SKINDB, os.path.join(cls.work, "skins"), cls.out)
        cls.tmp = os.path.join(cls.work, "tmp")
        os.mkdir(cls.tmp)
        env = dict(os.environ, TMPDIR=cls.tmp)
        # Under AddressSanitizer freed memory waits in a quarantine (256 MiB by
        # default) before it is reused, which the peak-memory check would count
        # as the server's own; a small one keeps that check about the server.
        env["ASAN_OPTIONS"] = ":".join(
            o for o in (os.environ.get("ASAN_OPTIONS", ""), "quarantine_size_mb=16") if o)
        cls.server = fx.Server(SKINDB, cls.out, os.path.join(cls.work, "serve.log"), env=env)
        cls.zip_path = os.path.join(cls.work, "real.zip")
        fx.zip_folder(cls.skin, cls.zip_path, inside="real")  # the skin's folder inside
        with open(cls.zip_path, "rb") as f:
            cls.zip = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def skin_files(self):
        files = []
        for name in sorted(os.listdir(self.skin)):
            with open(os.path.join(self.skin, name), "rb") as f:
                files.append((name, f.read()))
        return files

    def assertNothingKept(self):
        self.assertEqual(os.listdir(self.tmp), [], "the temporary folder is not empty")

    def test_answer_equals_render_and_check(self):
        logged = len(self.server.log_lines())
        status, answer, headers = fx.post(self.server.port, self.zip, "?clock=09:41:27")
        self.assertEqual(status, 200, answer)
        self.assertEqual(headers["Content-Type"], "application/json")
        rendered = os.path.join(self.work, "render")
        os.mkdir(rendered)
        for view in ("all", "composed"):
            subprocess.run([TAVREL, "render", "--skin", self.skin, "--view", view, "--clock",
                            "09:41:27", "-o", os.path.join(rendered, view + ".png")], check=True)
        shown = dict(answer["views"], composed=answer["overview"])
        self.assertEqual(sorted(shown),
                         ["actcheat", "cheat", "composed", "file", "menu", "misc", "rom"])
        for name, image in shown.items():
            expected = os.path.join(rendered, "composed.png" if name == "composed"
                                    else "all_%s.png" % name)
            got = os.path.join(rendered, "got_%s.png" % name)
            with open(got, "wb") as f:
                f.write(base64.b64decode(image["png"]))
            self.assertEqual(fx.pixels_of(got), fx.pixels_of(expected), name)
            self.assertEqual((image["width"], image["height"]),
                             (792, 602) if name == "composed" else (256, 392))
        self.assertEqual(answer["findings"], checked(self.skin))
        self.assertEqual(len(answer["findings"]), 1)  # the cheat bitmap's size
        self.assertNothingKept()
        # The same skin at another clock draws another picture: the clock is used.
        _, other, _ = fx.post(self.server.port, self.zip, "?clock=23:59:59")
        self.assertNotEqual(other["views"]["menu"], answer["views"]["menu"])
        # One log line a request.
        self.assertEqual([" POST /vantiro/preview 200 " in line
                          for line in self.server.log_lines_from(logged, 2)], [True, True])

    def test_bad_uploads_get_4xx_and_the_checkers_errors(self):
        good = self.skin_files()
        broken = [(n, b"BM not really" if n == "top.bmp" else d) for n, d in good]
        no_xml = [(n, d) for n, d in good if n != "skin.xml"]
        broken_folder = os.path.join(self.work, "broken")
        os.mkdir(broken_folder)
        for n, d in broken:
            with open(os.path.join(broken_folder, n), "wb") as f:
                f.write(d)
        # A bitmap named out of the archive, at a real bitmap of this machine.
        escaping = [(n, d.replace(b'file="top.bmp"', b'file="../../../skins/Cat/real/top.bmp"')
                     if n == "skin.xml" else d) for n, d in good if n != "top.bmp"]
        cases = [
            # name, body, expected status, text in the error or a finding
            ("not a zip", b"hello, this is text", 400, "not a skin archive"),
            ("empty body", b"", 400, "not a skin archive"),
            ("zip bomb", zip_bytes([("huge.bin", bytes(80 << 20))] + good), 400,
             "more than 64 MiB"),
            ("no skin.xml", zip_bytes(no_xml), 422, "skin.xml"),
            ("skin.xml is a link", zip_bytes(no_xml + [special("skin.xml", 0o120777,
                                                               b"/etc/passwd")]), 422, "skin.xml"),
            ("a bitmap is a device", zip_bytes([(n, d) for n, d in good if n != "top.bmp"] +
                                               [special("top.bmp", 0o020644)]), 422, "top.bmp"),
            ("broken bitmap", zip_bytes(broken), 422, "top.bmp"),
            ("a bitmap named out of the archive", zip_bytes(escaping), 422,
             "leaves the skin folder"),
        ]
        for name, body, expected, text in cases:
            with self.subTest(name):
                status, answer, _ = fx.post(self.server.port, body)
                self.assertEqual(status, expected, answer)
                said = answer.get("error") or json.dumps(answer["findings"])
                self.assertIn(text, said)
                if expected == 422:
                    self.assertNotIn("views", answer)
                    self.assertTrue(any(f["severity"] == "error" for f in answer["findings"]))
                self.assertNotIn(self.tmp, json.dumps(answer))  # no private path leaks
                self.assertNothingKept()
        _, answer, _ = fx.post(self.server.port, zip_bytes(broken))
        self.assertEqual(answer["findings"], checked(broken_folder))
        # ".." entries are skipped and nothing lands beside the private folder.
        status, answer, _ = fx.post(self.server.port,
                                    zip_bytes(good + [("../../escaped.txt", b"x"),
                                                      ("/abs.txt", b"x")]))
        self.assertEqual(status, 200, answer)
        self.assertEqual(os.listdir(self.tmp), [])
        self.assertFalse(os.path.exists(os.path.join(self.work, "escaped.txt")))

    def test_requests_the_service_refuses(self):
        port = self.server.port
        status, answer, _ = fx.post(port, self.zip, "?clock=25:00:00")
        self.assertEqual((status, answer["error"]), (400, "clock must be a time as HH:MM:SS"))
        # Refused by its Content-Length before the body is sent.
        with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
            s.sendall(b"POST /vantiro/preview HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n"
                      % ((8 << 20) + 1))
            self.assertTrue(s.recv(4096).startswith(b"HTTP/1.1 413"))
        # A chunked body past the cap ends the connection.
        with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
            s.sendall(b"POST /vantiro/preview HTTP/1.1\r\nHost: x\r\n"
                      b"Transfer-Encoding: chunked\r\n\r\n")
            chunk = b"%x\r\n%s\r\n" % (1 << 20, b"z" * (1 << 20))
            try:
                for _ in range(9):
                    s.sendall(chunk)
                s.sendall(b"0\r\n\r\n")
                reply = s.recv(4096)
            except (ConnectionResetError, BrokenPipeError):
                reply = b""
            self.assertFalse(reply.startswith(b"HTTP/1.1 200"), reply[:100])
        connection = fx.http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        connection.request("PUT", "/vantiro/preview", body=b"x")
        self.assertEqual(connection.getresponse().status, 405)
        connection.close()
        self.assertNothingKept()

    def test_upload_page_needs_nothing_from_elsewhere(self):
        connection = fx.http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=10)
        connection.request("GET", "/vantiro/preview")
        response = connection.getresponse()
        page = response.read().decode()
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader("Content-Type"), "text/html; charset=utf-8")
        self.assertIn("default-src 'none'", response.getheader("Content-Security-Policy"))
        for external in ("src=\"http", "href=\"http", "@import", "url("):
            self.assertNotIn(external, page)
        connection.close()
        if shutil.which("tidy"):  # an HTML validator: no error, no warning
            checked_page = subprocess.run(["tidy", "-q", "-e"], input=page.encode(),
                                          stderr=subprocess.PIPE, check=False)
            self.assertEqual(checked_page.returncode, 0, checked_page.stderr.decode())
        # Without --previews the path does not exist.
        plain = fx.Server(SKINDB, self.out, os.path.join(self.work, "plain.log"), previews=False)
        try:
            status, _, _ = fx.post(plain.port, self.zip)
            self.assertEqual(status, 413)  # the plain server takes no bodies at all
            connection = fx.http.client.HTTPConnection("127.0.0.1", plain.port, timeout=10)
            connection.request("GET", "/vantiro/preview")
            self.assertEqual(connection.getresponse().status, 404)
            connection.close()
        finally:
            plain.stop()

    def test_a_thousand_uploads_at_once_get_503s_with_memory_bounded(self):
        # Each upload carries 2 MiB besides the skin: held all at once, a
        # thousand would take 2 GB.
        filler = zipfile.ZipInfo("filler.bin")
        filler.compress_type = zipfile.ZIP_STORED
        good = self.skin_files()
        body = zip_bytes(good + [(filler, os.urandom(2 << 20))])
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))

        async def one(i):
            # 20 source addresses: the server allows 64 connections a peer.
            reader, writer = await asyncio.open_connection(
                "127.0.0.1", self.server.port, local_addr=("127.0.0.%d" % (2 + i % 20), 0))
            writer.write(b"POST /vantiro/preview HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n"
                         b"Expect: 100-continue\r\nConnection: close\r\n\r\n" % len(body))
            await writer.drain()
            line = await reader.readline()
            if line.startswith(b"HTTP/1.1 100"):
                while (await reader.readline()) not in (b"\r\n", b""):
                    pass
                writer.write(body)
                await writer.drain()
                line = await reader.readline()
            await reader.read()
            writer.close()
            return int(line.split()[1]) if line else 0

        async def flood():
            # A failed connection counts as its error's name: it shows in the counts.
            results = await asyncio.wait_for(
                asyncio.gather(*(one(i) for i in range(1000)), return_exceptions=True), 90)
            return [type(r).__name__ if isinstance(r, BaseException) else r for r in results]

        started = time.monotonic()
        statuses = asyncio.run(flood())
        took = time.monotonic() - started
        counts = {s: statuses.count(s) for s in set(statuses)}
        self.assertEqual(set(counts) - {200, 503}, set(), counts)
        self.assertGreater(counts.get(503, 0), 500, counts)
        self.assertGreater(counts.get(200, 0), 0, counts)
        with open("/proc/%d/status" % self.server.process.pid) as f:
            peak = next(int(l.split()[1]) for l in f if l.startswith("VmHWM:")) // 1024
        print("1000 uploads: %s in %.1f s, server peak resident %d MiB" % (counts, took, peak))
        self.assertLess(peak, 400, "MiB resident at the peak")
        # And the service is itself again at once.
        self.assertEqual(fx.post(self.server.port, self.zip)[0], 200)
        self.assertNothingKept()

    def test_a_trickling_or_stalled_upload_is_cut_off(self):
        def trickle(result, stall):
            s = socket.create_connection(("127.0.0.1", self.server.port))
            s.sendall(b"POST /vantiro/preview HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n")
            started = time.monotonic()
            s.settimeout(1.0)
            sent = 0
            while time.monotonic() - started < 30:
                try:
                    if not stall:
                        s.sendall(b"P")
                        sent += 1
                    if s.recv(1) == b"":
                        break  # closed by the server
                except socket.timeout:
                    continue
                except (ConnectionResetError, BrokenPipeError):
                    break
            result[stall] = (time.monotonic() - started, sent)
            s.close()

        logged = len(self.server.log_lines())
        result = {}
        threads = [threading.Thread(target=trickle, args=(result, stall)) for stall in (0, 1)]
        for t in threads:
            t.start()
        time.sleep(1)
        # Meanwhile the service answers others.
        self.assertEqual(fx.post(self.server.port, self.zip)[0], 200)
        for t in threads:
            t.join()
        for stall in (0, 1):
            took, sent = result[stall]
            # Below the body's rate once its grace time (2 s) is over.
            self.assertLess(took, 5, "cut off after %.1f s" % took)
            self.assertGreater(took, 1.5)
            if not stall:
                self.assertLess(sent, 100)
        # A client that gives up half way.
        with socket.create_connection(("127.0.0.1", self.server.port)) as s:
            s.sendall(b"POST /vantiro/preview HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nhalf")
        # One log line each: the two cut off, the one that gave up, the answered one.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            statuses = sorted(line.split()[-2] for line in self.server.log_lines()[logged:])
            if len(statuses) >= 4:
                break
            time.sleep(0.1)
        self.assertEqual(statuses, ["200", "408", "408", "499"])
        self.assertNothingKept()


if __name__ == "__main__":
    SKINDB, TAVREL = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
