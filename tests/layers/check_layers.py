#!/usr/bin/env python3
"""Checks that every #include "..." of src/ and server/ points down the
layers written in src/LAYERS, and that Qt's headers appear only in
src/platform/qt.

    check_layers.py [ROOT]

ROOT is the repository (default: two folders above this script). Prints one
line per fault, "file:line: what", and exits 1 when there is any."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Q[A-Za-z]|qpa/|q[a-z0-9_]+\.h$)")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}
QT_FOLDER = "platform/qt"


class Layers:
    def __init__(self, text):
        self.rank = {}  # folder -> line number of its layer
        self.backends = set()
        last = -1
        for line in text.splitlines():
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            last += 1
            for word in line:
                folder = word.strip("[]")
                if word.startswith("["):
                    self.backends.add(folder)
                if folder in self.rank:
                    raise ValueError(f"{folder} is listed twice")
                self.rank[folder] = last
        self.top = last

    def folder_of(self, path):
        """The listed folder that holds `path` (a path relative to src/),
        the longest one that matches, or None."""
        parts = path.split("/")
        for n in range(len(parts) - 1, 0, -1):
            folder = "/".join(parts[:n])
            if folder in self.rank:
                return folder
        return None


def faults_of_file(layers, file, src_relative):
    """Yields (line, message) for each include of `file` against the layers."""
    own = layers.folder_of(src_relative)
    for number, text in enumerate(file.read_text(errors="replace").splitlines(), 1):
        m = INCLUDE.match(text)
        if not m:
            continue
        quote, target = m.groups()
        if quote == "<":
            if QT_HEADER.match(target) and own != QT_FOLDER:
                yield number, f"Qt header <{target}> outside {QT_FOLDER}"
            continue
        if own is None:
            yield number, f"{src_relative} is in no layer of src/LAYERS"
            return
        if "/" not in target:
            if not (file.parent / target).is_file():
                yield number, f'"{target}" is neither beside this file nor written from src/'
            continue
        to = layers.folder_of(target)
        if to is None:
            yield number, f'"{target}" is in no layer of src/LAYERS'
            continue
        if to == own:
            continue
        if to in layers.backends and layers.rank[own] != layers.top:
            yield number, f"{own} includes the window backend {to} ({target}); only the executables do"
        elif layers.rank[to] > layers.rank[own]:
            yield number, f"{own} includes {to} ({target}), a higher layer"
        elif layers.rank[to] == layers.rank[own]:
            yield number, f"{own} includes {to} ({target}), a sibling layer"


def check(root):
    root = pathlib.Path(root)
    layers = Layers((root / "src" / "LAYERS").read_text())
    faults = []
    for top in ("src", "server"):
        base = root / top
        if not base.is_dir():
            continue
        for file in sorted(base.rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
                continue
            # server/ is a folder of its own beside src/.
            relative = file.relative_to(root if top == "server" else base).as_posix()
            shown = file.relative_to(root).as_posix()
            for number, message in faults_of_file(layers, file, relative):
                faults.append(f"{shown}:{number}: {message}")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    faults = check(root)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) against src/LAYERS")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
