#!/usr/bin/env python3
"""A skin-database build in Python, the yardstick of `tavrel-skindb build`.

What a careful script would do for the same catalogue, with the standard
library alone: for each skin folder (SKINS_DIR/CATEGORY/SKIN/skin.xml) it
reads skin.xml and its five bitmaps and hashes them (hashlib); a skin whose
hash is the one in the state file of the last run is kept as it was. A new
or changed skin gets a screenshot (the two backgrounds one above the other,
decoded from the BMPs, unscaled at 256 x 392 where the build scales to
150 x 230, written as a PNG with zlib at level 9, unfiltered) and a ZIP of its six files (deflate).
Then the catalogue (skins.xml, written when it changed) and the state file.

Usage: bench/build_peer.py SKINS_DIR OUT_DIR
"""
import hashlib
import json
import os
import re
import struct
import sys
import zipfile
import zlib

BITMAPS = ("top-bitmap", "bottom-bitmap", "menu-icon-bitmap", "scrollbar-bitmap", "cheat-icon-bitmap")


def bmp_rows(data):
    """Top-down rows of R, G, B bytes of a 24-bit uncompressed BMP."""
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    if struct.unpack_from("<H", data, 28)[0] != 24:
        raise ValueError("not a 24-bit BMP")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = height - 1 - y if height > 0 else y
        bgr = data[offset + source * stride: offset + source * stride + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return width, rows


def png(width, rows):
    raw = b"".join(b"\0" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    head = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def main():
    skins_dir, out = sys.argv[1], sys.argv[2]
    os.makedirs(os.path.join(out, "scsmall"), exist_ok=True)
    os.makedirs(os.path.join(out, "skinzip"), exist_ok=True)
    state_path = os.path.join(out, "peer-state.json")
    try:
        state = json.load(open(state_path))
    except (OSError, ValueError):
        state = {"skins": {}, "next": 1, "catalogue": ""}
    entries = []
    for category in sorted(os.listdir(skins_dir)):
        for name in sorted(os.listdir(os.path.join(skins_dir, category))):
            folder = os.path.join(skins_dir, category, name)
            xml_path = os.path.join(folder, "skin.xml")
            if not os.path.isfile(xml_path):
                continue
            xml = open(xml_path, "rb").read()
            files = [re.search(rb"<" + tag.encode() + rb' file="([^"]*)"', xml).group(1).decode()
                     for tag in BITMAPS]
            h = hashlib.sha1(xml)
            contents = {}
            for f in files:
                contents[f] = open(os.path.join(folder, f), "rb").read()
                h.update(f.encode() + b"\0")
                h.update(contents[f])
            digest = h.hexdigest()[:12]
            key = f"{category}/{name}"
            old = state["skins"].get(key)
            if old and old["hash"] == digest and os.path.isfile(os.path.join(out, "scsmall", old["png"])):
                entries.append((key, old))
                continue
            sid = old["id"] if old else state["next"]
            if not old:
                state["next"] += 1
            width, top = bmp_rows(contents[files[0]])
            _, bottom = bmp_rows(contents[files[1]])
            white = b"\xff" * (width * 3)
            shot = png(width, top + [white] * 8 + bottom)
            stem = f"{sid}-{digest}"
            write(os.path.join(out, "scsmall", stem + ".png"), shot)
            zip_path = os.path.join(out, "skinzip", stem + ".zip")
            with zipfile.ZipFile(zip_path + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
                z.writestr(f"{name}/skin.xml", xml)
                for f in files:
                    z.writestr(f"{name}/{f}", contents[f])
            os.replace(zip_path + ".tmp", zip_path)
            record = {"id": sid, "hash": digest, "png": stem + ".png", "zip": stem + ".zip"}
            state["skins"][key] = record
            entries.append((key, record))
    catalogue = "<?xml version=\"1.0\"?>\r\n<skindb><skins>" + "".join(
        f"<skin id=\"{r['id']}\"><folder>{k}</folder><files scs=\"{r['png']}\" zip=\"{r['zip']}\"/></skin>"
        for k, r in entries) + "</skins></skindb>\r\n"
    if catalogue != state["catalogue"]:
        write(os.path.join(out, "skins.xml"), catalogue.encode())
        state["catalogue"] = catalogue
    write(state_path, json.dumps(state).encode())


if __name__ == "__main__":
    main()
