"""Shared by the preview tests: a skin with real pictures in it, its ZIP, a
published skin database, and `tavrel-skindb serve` started on 127.0.0.1."""
import http.client
import json
import os
import re
import struct
import subprocess
import time
import zipfile


def bmp24(width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b)."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


SKIN_XML = (
    '<?xml version="1.0"?>\r\n<skin><skin-name>{name}</skin-name><skin-author>Tester</skin-author>'
    "<skin-version>2</skin-version>\r\n"
    '<top-bitmap file="top.bmp" /><bottom-bitmap file="bottom.bmp" />'
    '<menu-icon-bitmap file="menu.bmp" transparent-colour="FF00FF" />'
    '<scrollbar-bitmap file="scrollbar.bmp" transparent-colour="FF00FF" />'
    '<cheat-icon-bitmap file="cheat.bmp" transparent-colour="FF00FF" />\r\n'
    '<window-fill colour="C8D1DB" /><button-fill colour="6984A5" /><window-border colour="606060" />'
    '<text-list colour="102030" /><text-window colour="000000" /><text-status colour="FFFFFF" />'
    '<selection colour="28598A" transparency="5" />\r\n</skin>\r\n')


def write_skin(folder, name="Preview Test", cheat_size=(32, 48)):
    """A skin whose bitmaps hold gradients and shapes, so that a wrong pixel
    anywhere shows. A cheat bitmap of another size than 32 x 48 draws a
    checker warning."""
    os.makedirs(folder, exist_ok=True)
    files = {
        "top.bmp": bmp24(256, 192, lambda x, y: (x, y, (x * y) & 255)),
        "bottom.bmp": bmp24(256, 192, lambda x, y: (255 - x, 128 + y // 3, x ^ y)),
        "menu.bmp": bmp24(128, 192, lambda x, y: (255, 0, 255) if (x // 8 + y // 8) % 3 == 0
                          else (x * 2, 255 - y, 90)),
        "cheat.bmp": bmp24(*cheat_size, lambda x, y: (255, 0, 255) if x < 4 else (40, x * 7, y * 5)),
        "scrollbar.bmp": bmp24(8, 64, lambda x, y: (255, 0, 255) if y % 16 == 0 else (y * 4, 30, 200)),
    }
    for file_name, data in files.items():
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "skin.xml"), "w", encoding="utf-8", newline="") as f:
        f.write(SKIN_XML.format(name=name))


def zip_folder(folder, zip_path, inside=""):
    """Zips the files of `folder`, under the folder name `inside` when given."""
    with zipfile.ZipFile(zip_path, "w", zipfile.ZIP_DEFLATED) as z:
        for file_name in sorted(os.listdir(folder)):
            z.write(os.path.join(folder, file_name), os.path.join(inside, file_name))


def build_database(skindb, skins_dir, out_dir):
    subprocess.run([skindb, "build", skins_dir, out_dir], check=True, stdout=subprocess.DEVNULL)


class Server:
    """`tavrel-skindb serve OUT_DIR --port 0 --previews`, its port read from
    its first line; its log lines collected in a file."""

    def __init__(self, skindb, out_dir, log_path, env=None, previews=True, taskset=None):
        self.log_path = log_path
        self.log = open(log_path, "w")
        command = [skindb, "serve", out_dir, "--port", "0"] + (["--previews"] if previews else [])
        if taskset:
            command = ["taskset", "-c", taskset] + command
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                        env=env)
        deadline = time.time() + 10
        self.port = None
        while time.time() < deadline and self.port is None:
            time.sleep(0.02)
            with open(log_path) as f:
                found = re.search(r"on http://127\.0\.0\.1:(\d+)/", f.read())
            if found:
                self.port = int(found.group(1))
        if self.port is None:
            self.stop()
            raise RuntimeError("tavrel-skindb serve did not start")

    def url(self, path="/vantiro/preview"):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def log_lines(self):
        with open(self.log_path) as f:
            return f.read().splitlines()

    def log_lines_from(self, start, count, seconds=5):
        """The log's lines from line `start` on, once `count` of them are
        there (or the time is up): a busy server writes its log lines within
        a few milliseconds, not always before the answer arrives."""
        deadline = time.monotonic() + seconds
        while True:
            lines = self.log_lines()[start:]
            if len(lines) >= count or time.monotonic() > deadline:
                return lines
            time.sleep(0.02)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def post(port, body, query="", headers=None, host="127.0.0.1", path="/vantiro/preview"):
    """POSTs `body`; (status, JSON answer or None, headers)."""
    connection = http.client.HTTPConnection(host, port, timeout=30)
    connection.request("POST", path + query, body=body,
                       headers=dict({"Content-Type": "application/zip"}, **(headers or {})))
    response = connection.getresponse()
    data = response.read()
    connection.close()
    try:
        answer = json.loads(data)
    except ValueError:
        answer = None
    return response.status, answer, dict(response.getheaders())


def pixels_of(png_path):
    """The pixels of an image file as ImageMagick reads them (RGB text)."""
    return subprocess.run(["convert", png_path, "-depth", "8", "RGB:-"], check=True,
                          stdout=subprocess.PIPE).stdout
