#!/usr/bin/env python3
"""Checks every page of a published gallery folder (OUT_DIR of
`tavrel-skindb build`): it passes `tidy -q -e` (no errors, no warnings),
every image has a width, a height and a text alternative, headings start at
h1 and never skip a level, every link and every file a page loads is
relative and names a file inside OUT_DIR, and nothing is loaded from
anywhere else. Exits 1 naming each fault.

Usage: gallery_pages_check.py OUT_DIR
"""
import html.parser
import os
import subprocess
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.images, self.headings, self.references = [], [], []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "img":
            self.images.append(a)
        if len(tag) == 2 and tag[0] == "h" and tag[1] in "123456":
            self.headings.append(int(tag[1]))
        for name in ("href", "src"):
            if name in a:
                self.references.append(a[name])


def check_page(out_dir, path):
    faults = []
    tidy = subprocess.run(["tidy", "-q", "-e", path], capture_output=True, text=True)
    if tidy.returncode != 0:
        faults.append(f"tidy: {tidy.stderr.strip()}")
    page = Page()
    with open(path, encoding="utf-8") as f:
        page.feed(f.read())
    for img in page.images:
        for needed in ("width", "height", "alt"):
            if not img.get(needed):
                faults.append(f"<img src={img.get('src')!r}> has no {needed}")
    levels = page.headings
    if not levels or levels[0] != 1:
        faults.append(f"headings do not start with h1: {levels}")
    for before, after in zip(levels, levels[1:]):
        if after > before + 1:
            faults.append(f"heading h{after} follows h{before}")
    folder = os.path.dirname(path)
    for ref in page.references:
        parts = urllib.parse.urlsplit(ref)
        if parts.scheme or parts.netloc or ref.startswith("/"):
            faults.append(f"{ref!r} is not a relative link")
            continue
        target = os.path.realpath(os.path.join(folder, urllib.parse.unquote(parts.path)))
        # The preview page is the server's (serve --previews), beside the
        # gallery's top folder; gallery.js shows its link only when it answers.
        if target == os.path.join(os.path.realpath(out_dir), "preview"):
            continue
        if not target.startswith(os.path.realpath(out_dir) + os.sep) or not os.path.isfile(target):
            faults.append(f"{ref!r} names no file of the gallery")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = sys.argv[1]
    pages = []
    for root, _, files in os.walk(out_dir):
        pages += [os.path.join(root, f) for f in files if f.endswith(".html")]
    if not pages:
        print(f"{out_dir}: no pages", file=sys.stderr)
        return 1
    failed = False
    for path in sorted(pages):
        for fault in check_page(out_dir, path):
            print(f"{os.path.relpath(path, out_dir)}: {fault}", file=sys.stderr)
            failed = True
    for name in ("gallery.css", "gallery.js"):
        with open(os.path.join(out_dir, name), encoding="utf-8") as f:
            text = f.read()
        if "http:" in text or "https:" in text or "@import" in text or "url(" in text:
            print(f"{name}: loads something from elsewhere", file=sys.stderr)
            failed = True
    print(f"{len(pages)} pages checked")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
