#!/usr/bin/env python3
"""Runs every shell example of the documentation that is marked runnable.

A runnable example is a fenced block opened with ```sh runnable in README.md
or a Markdown file under docs/. The blocks of one document run in order, each
with `bash -euo pipefail`, in one fresh folder of their own that holds
`skin/`, the built-in skin as "Tools" > "Export Files" > "Export Halvek Skin"
writes it. The build's tavrel and tavrel-skindb come first on PATH; HOME and
the XDG folders point into the folder, so nothing of the user's is touched.

Usage: run_examples.py SOURCE_DIR TAVREL_DIR TAVREL_SKINDB_DIR DOC_PICTURES
"""
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile

FENCE = re.compile(r'^(`{3,})(.*)$')


def runnable_blocks(path):
    """(line number, text) of each runnable block of the file."""
    blocks, inside, fence, start, lines = [], False, '', 0, []
    for number, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
        m = FENCE.match(line.strip())
        if not inside and m:
            inside, fence, start, lines = True, m.group(1), number, []
            runnable = m.group(2).split() == ['sh', 'runnable']
        elif inside and line.strip() == fence:
            inside = False
            if runnable:
                blocks.append((start, '\n'.join(lines) + '\n'))
        elif inside:
            lines.append(line)
    return blocks


TIMEOUT = 120


def run_block(text, work, env):
    """Runs one block in a session of its own; its exit code (None when it did
    not end in time) and what it printed. Whatever it left running (a server
    started with &) is ended with the session, and its output goes to a file,
    so nothing it left behind can hold the test."""
    with tempfile.TemporaryFile(mode='w+') as out:
        block = subprocess.Popen(['bash', '-euo', 'pipefail', '-c', text], cwd=work, env=env,
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                 start_new_session=True)
        try:
            code = block.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            code = None
        try:
            os.killpg(block.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        if code is None:
            block.wait()
        out.seek(0)
        return code, out.read()


def documents(root):
    yield root / 'README.md'
    yield from sorted((root / 'docs').rglob('*.md'))


def main():
    root, tavrel_dir, skindb_dir, doc_pictures = (pathlib.Path(a).resolve() for a in sys.argv[1:5])
    failures, ran = [], 0
    for doc in documents(root):
        blocks = runnable_blocks(doc)
        if not blocks:
            continue
        work = pathlib.Path(tempfile.mkdtemp(prefix='tavrel-examples-'))
        try:
            for folder in ('home', 'cache', 'config', 'data', 'skin'):
                (work / folder).mkdir()
            subprocess.run([str(doc_pictures), '--export-builtin', str(work / 'skin')], check=True)
            env = dict(os.environ)
            env.update(HOME=str(work / 'home'), XDG_CACHE_HOME=str(work / 'cache'),
                       XDG_CONFIG_HOME=str(work / 'config'), XDG_DATA_HOME=str(work / 'data'),
                       PATH=f'{tavrel_dir}:{skindb_dir}:{env.get("PATH", "/usr/bin:/bin")}')
            env.pop('TAVREL_SKINDB', None)
            for line, text in blocks:
                ran += 1
                where = f'{doc.relative_to(root)}:{line}'
                code, output = run_block(text, work, env)
                if code is None:
                    failures.append(f'{where}: did not end within {TIMEOUT} s\n{text}'
                                    f'--- output:\n{output}')
                elif code != 0:
                    failures.append(f'{where}: exit code {code}\n{text}--- output:\n{output}')
                else:
                    print(f'{where}: ran')
        finally:
            shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print(failure, file=sys.stderr)
    if ran == 0:
        print('no runnable example found (```sh runnable)', file=sys.stderr)
        return 1
    print(f'{ran} examples, {len(failures)} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
