#!/usr/bin/env python3
"""Every relative link and picture of README.md and docs/ leads to a file
that exists, and every #anchor to a heading of its document.

Usage: check_links.py SOURCE_DIR
"""
import pathlib
import re
import sys

LINK = re.compile(r'!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)')
IMG = re.compile(r'<img\s[^>]*src="([^"]+)"')
HEADING = re.compile(r'^(#{1,6})\s+(.*?)\s*#*\s*$')


def slug(heading):
    """The anchor GitHub gives a heading."""
    text = re.sub(r'`|\*\*|\*|_(?=\w)|(?<=\w)_', '', heading)
    text = re.sub(r'\[([^\]]*)\]\([^)]*\)', r'\1', text)
    text = text.strip().lower()
    text = re.sub(r'[^\w\- ]', '', text)
    return text.replace(' ', '-')


def prose(path):
    """The lines of the file outside fenced code, with inline code removed."""
    inside = False
    for number, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
        if line.strip().startswith('```'):
            inside = not inside
            continue
        if not inside:
            yield number, re.sub(r'`[^`]*`', '', line)


def anchors(path):
    found, counts = set(), {}
    for _, line in prose(path):
        m = HEADING.match(line)
        if m:
            s = slug(m.group(2))
            n = counts.get(s, 0)
            counts[s] = n + 1
            found.add(s if n == 0 else f'{s}-{n}')
    return found


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    docs = [root / 'README.md'] + sorted((root / 'docs').rglob('*.md'))
    problems, checked = [], 0
    for doc in docs:
        for number, line in prose(doc):
            for target in LINK.findall(line) + IMG.findall(line):
                if re.match(r'^[a-z][a-z0-9+.-]*:', target):
                    continue  # http:, https:, mailto:
                checked += 1
                file_part, _, anchor = target.partition('#')
                where = f'{doc.relative_to(root)}:{number}: {target}'
                dest = (doc.parent / file_part).resolve() if file_part else doc
                if not dest.exists():
                    problems.append(f'{where}: {file_part} does not exist')
                elif anchor and dest.suffix == '.md' and anchor not in anchors(dest):
                    problems.append(f'{where}: no heading of {dest.relative_to(root)} has the anchor #{anchor}')
    for p in problems:
        print(p, file=sys.stderr)
    print(f'{checked} links and pictures, {len(problems)} broken')
    return 1 if problems or checked == 0 else 0


if __name__ == '__main__':
    sys.exit(main())
