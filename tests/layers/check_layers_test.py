#!/usr/bin/env python3
"""The layering check on small trees: a tree whose includes all point down
passes, and each kind of wrong include is found and named."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).with_name("check_layers.py")

LAYERS = """# lowest first
platform
[platform/headless] [platform/qt]
mid
left right
top server
"""

# A tree with every kind of include the rules allow.
CLEAN = {
    "src/platform/b.h": "#include <vector>\n",
    "src/platform/headless/be.h": '#include "platform/b.h"\n',
    "src/mid/m.h": '#include "platform/b.h"\n#include "mid/m2.h"\n#include <queue>\n',
    "src/mid/m2.h": "",
    "src/left/l.cpp": '#include "mid/m.h"\n  #  include "platform/b.h"\n',
    "src/right/r.cpp": '#include "mid/m.h"\n',
    "src/top/main.cpp": '#include "left/l.h"\n#include "platform/headless/be.h"\n',
    "src/platform/qt/w.cpp": "#include <QWidget>\n",
    "server/s.cpp": '#include "s.h"\n#include "right/r.h"\n',
    "server/s.h": "",
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        root = pathlib.Path(root)
        for path, text in {"src/LAYERS": LAYERS, **tree}.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        done = subprocess.run([sys.executable, str(CHECKER), str(root)],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_includes_that_point_down_pass(self):
        code, out = run(CLEAN)
        self.assertEqual((code, out.strip()), (0, "0 include(s) against src/LAYERS"))

    def test_each_wrong_include_is_named_with_its_file_line_and_layers(self):
        cases = [
            ("src/platform/b2.h", '\n#include "mid/m.h"\n', "src/platform/b2.h:2: platform includes mid (mid/m.h), a higher layer"),
            ("src/left/l2.cpp", '#include "right/r.h"\n', "src/left/l2.cpp:1: left includes right (right/r.h), a sibling layer"),
            ("server/s2.cpp", '#include "top/t.h"\n', "server/s2.cpp:1: server includes top (top/t.h), a sibling layer"),
            ("src/mid/m3.cpp", '#include "platform/headless/be.h"\n',
             "src/mid/m3.cpp:1: mid includes the window backend platform/headless (platform/headless/be.h); only the executables do"),
            ("src/platform/headless/be2.cpp", '#include "mid/m.h"\n',
             "src/platform/headless/be2.cpp:1: platform/headless includes mid (mid/m.h), a higher layer"),
            ("src/mid/w.cpp", "#include <QtWidgets/QWidget>\n", "src/mid/w.cpp:1: Qt header <QtWidgets/QWidget> outside platform/qt"),
            ("server/w.cpp", "#include <qpa/qplatformnativeinterface.h>\n", "server/w.cpp:1: Qt header <qpa/qplatformnativeinterface.h> outside platform/qt"),
            ("src/mid/n.cpp", '#include "elsewhere/e.h"\n', 'src/mid/n.cpp:1: "elsewhere/e.h" is in no layer of src/LAYERS'),
            ("src/mid/o.cpp", '#include "m9.h"\n', 'src/mid/o.cpp:1: "m9.h" is neither beside this file nor written from src/'),
            ("src/newfolder/x.cpp", '#include "platform/b.h"\n', "src/newfolder/x.cpp:1: newfolder/x.cpp is in no layer of src/LAYERS"),
        ]
        for path, text, fault in cases:
            with self.subTest(path=path):
                code, out = run({**CLEAN, path: text})
                self.assertEqual(code, 1)
                self.assertEqual(out.splitlines(), [fault, "1 include(s) against src/LAYERS"])


if __name__ == "__main__":
    unittest.main()
