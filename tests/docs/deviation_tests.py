#!/usr/bin/env python3
"""docs/deviations.md keeps itself true: every deviation has an id D-NN
(in order, none twice), a reason (fault mended, platform or addition) and at
least one test that shows it, and every test it names exists: a GoogleTest
`Suite.Name` (TEST, TEST_F or TEST_P in tests/) or a ctest name given to
add_test.

Usage: deviation_tests.py SOURCE_DIR
"""
import pathlib
import re
import sys

REASONS = {'fault mended', 'platform', 'addition'}


def known_tests(root):
    names = set()
    for path in (root / 'tests').rglob('*.cpp'):
        text = path.read_text(encoding='utf-8', errors='replace')
        for suite, name in re.findall(r'\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)', text):
            names.add(f'{suite}.{name}')
    for path in list(root.rglob('CMakeLists.txt')) + list(root.rglob('*.cmake')):
        if 'build' in path.relative_to(root).parts[:1]:
            continue
        text = path.read_text(encoding='utf-8', errors='replace')
        names.update(re.findall(r'add_test\(\s*NAME\s+([\w.]+)', text))
    return names


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    text = (root / 'docs' / 'deviations.md').read_text(encoding='utf-8')
    known = known_tests(root)
    problems = []
    entries = re.split(r'^### ', text, flags=re.M)[1:]
    expected = 1
    for entry in entries:
        heading = entry.splitlines()[0]
        m = re.match(r'D-(\d\d) ', heading)
        if not m:
            problems.append(f'"{heading}": a deviation starts with its id, D-NN')
            continue
        if int(m.group(1)) != expected:
            problems.append(f'D-{m.group(1)}: expected D-{expected:02d} (ids run in order, none twice)')
        expected = int(m.group(1)) + 1
        reason = re.search(r'^- Reason: (.+)$', entry, re.M)
        if not reason or reason.group(1).strip() not in REASONS:
            problems.append(f'D-{m.group(1)}: its reason is one of {", ".join(sorted(REASONS))}')
        shown = re.search(r'^- Shown by: (.+)$', entry, re.M)
        tests = re.findall(r'`([^`]+)`', shown.group(1)) if shown else []
        if not tests:
            problems.append(f'D-{m.group(1)}: names no test that shows it ("- Shown by: `Suite.Name`")')
        for test in tests:
            if test not in known:
                problems.append(f'D-{m.group(1)}: the test {test} does not exist')
    if not entries:
        problems.append('docs/deviations.md lists no deviation')
    for p in problems:
        print(p, file=sys.stderr)
    print(f'{len(entries)} deviations, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
