#!/usr/bin/env python3
"""The window program ends on SIGTERM and SIGINT as it does when its window
closes: it exits with 143 and 130 of its own (a process the signal killed
would show as killed instead). Offscreen: no X server is needed."""
import os
import signal
import subprocess
import sys
import tempfile
import time

tavrel = sys.argv[1]
with tempfile.TemporaryDirectory() as work:
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=work + "/config",
               XDG_CACHE_HOME=work + "/cache", TAVREL_REPORT_FIRST_FRAME="1")
    for sig, want in ((signal.SIGTERM, 143), (signal.SIGINT, 130)):
        program = subprocess.Popen([tavrel], env=env, stderr=subprocess.PIPE, text=True)
        line = ""
        while "first frame" not in line:
            line = program.stderr.readline()
            if not line:
                sys.exit("the window program ended before its first frame")
        time.sleep(0.2)
        program.send_signal(sig)
        code = program.wait(timeout=30)
        if code != want:
            sys.exit(f"{sig.name}: the program ended with {code}, not an exit of {want}")
        print(f"{sig.name}: exit {code}")
