#!/usr/bin/env python3
"""Measures the running program under Xvfb beside a bare Qt program.

The two programs take turns: each run measures one and then the other (the
order alternating from run to run), each alone on a fresh X server of its
own (display numbers --displays, two of them), pinned to the same cores. So
both meet the same machine, and neither competes with the other. For each
program and run:

  start-up   exec to the first frame painted on the X server (x_probe polls
             the screen until the frame's row 96 appears)
  CPU        percent of one core over SECONDS each: pointer outside the
             window, still over the preview, moving over it at 100 moves a
             second (one long-lived x_probe process warps the pointer);
             the program's own and its X server's
  frames     frames the render thread drew per second in each phase
  memory     resident memory 30 s after start (and at 3 minutes with --long),
             read at that moment by a sampler while the phases run

The bare program (bench/bare_qt_repaint.cpp) repaints a 256 x 392 image
33 times a second. Every figure is the median of the runs, with the lowest
and highest run beside it; ratios are the program's median over the bare
program's.

Usage: bench/measure_gui.py [--build build/release] [--runs 3] [--seconds 20]
                            [--cores 11,12] [--displays 730,731] [--long]
"""
import argparse
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICKS = os.sysconf("SC_CLK_TCK")
ROW_Y, ROW_X, ROW_LEN = 96, 64, 32  # the frame row the first paint is found by


def start_xvfb(number):
    """An X server on display `number`, answering; -noreset keeps it from
    resetting (and turning clients away) whenever its last client leaves."""
    display = f":{number}"
    if os.path.exists(f"/tmp/.X{number}-lock"):
        raise RuntimeError(f"display {display} is taken (/tmp/.X{number}-lock); pick others with --displays")
    proc = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError(f"Xvfb {display} ended at once (is the number in use?)")
        if subprocess.run(["xdotool", "getdisplaygeometry"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return proc, display
        time.sleep(0.05)
    proc.terminate()
    raise RuntimeError(f"Xvfb {display} did not answer")


def bmp_row(path, y, x0, n):
    """Pixels (RRGGBB ints) of row y, columns x0.., of a 24-bit BMP."""
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    row = (height - 1 - y) if height > 0 else y
    base = offset + row * stride
    out = []
    for x in range(x0, x0 + n):
        b, g, r = data[base + 3 * x: base + 3 * x + 3]
        out.append((r << 16) | (g << 8) | b)
    return out


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class Session:
    """One program on its own X server, measured through one run."""

    def __init__(self, name, command, row, preview_offset, env_extra, display_number, args):
        self.name, self.command, self.row = name, command, row
        self.display_number = display_number
        self.preview_offset = preview_offset  # preview origin relative to the row's place
        self.args = args
        # Settings of a session of its own: no zoom or window place of the
        # user's last run.
        self.env = dict(os.environ, QT_QPA_PLATFORM="xcb",
                        XDG_CONFIG_HOME=os.path.join(args.work, f"{name}-config"), **env_extra)
        self.result = {}
        self.error = None

    def run(self):
        xvfb = None
        proc = None
        sampler = None
        try:
            xvfb, display = start_xvfb(self.display_number)
            self.xvfb_pid = xvfb.pid
            self.env["DISPLAY"] = display
            probe = os.path.join(self.args.build, "bench", "x_probe")
            pin = ["taskset", "-c", self.args.cores] if self.args.cores else []
            log = open(os.path.join(self.args.work, f"{self.name}.log"), "w")
            proc = subprocess.Popen(
                [probe, "first-paint"] + [f"{p:06x}" for p in self.row] + ["--"] + pin + self.command,
                env=self.env, stdout=subprocess.PIPE, stderr=log, text=True)
            self.pid = int(proc.stdout.readline())
            started = time.monotonic()
            marks = [("rss30_mb", 30)] + ([("rss180_mb", 180)] if self.args.long else [])
            sampler = threading.Thread(target=self.sample_rss, args=(started, marks))
            sampler.start()
            line = proc.stdout.readline().split()
            proc.wait()
            if not line or line[0] == "timeout":
                raise RuntimeError(f"{self.name}: no first frame on the screen")
            self.result["startup_ms"] = float(line[0])
            ox = int(line[1]) - ROW_X + self.preview_offset[0]
            oy = int(line[2]) - ROW_Y + self.preview_offset[1]

            # Focus the window with a click beside the preview (the render
            # thread runs at its front period), then the three phases.
            self.xdotool("mousemove", str(ox + 128), str(oy - 5), "click", "1")
            s = self.args.seconds
            for phase, place in (("outside", (1020, 760)), ("still", (ox + 128, oy + 300))):
                self.warp(*place)
                self.measure(phase, s)
            mover = subprocess.Popen([probe, "move", str(ox + 2), str(oy + 200), "250", "190",
                                      str(s + 1), "100"], env=self.env)
            self.measure("moving", s)
            mover.wait()
            sampler.join()  # the program runs until its last memory mark
            if self.rss_error:
                raise RuntimeError(self.rss_error)
        except Exception as e:  # reported by the caller
            self.error = e
        finally:
            self.stop_sampler = True
            if sampler is not None:
                sampler.join()
            if proc is not None and hasattr(self, "pid"):
                try:
                    os.kill(self.pid, 15)
                except ProcessLookupError:
                    pass
            if xvfb is not None:
                xvfb.terminate()
                xvfb.wait()

    def xdotool(self, *words):
        subprocess.run(["xdotool", *words], env=self.env, check=True)

    def warp(self, x, y):
        self.xdotool("mousemove", str(x), str(y))
        time.sleep(1)  # let the program settle

    def drawn(self):
        """Frames drawn so far, from the program's once-a-second report."""
        if self.name != "tavrel":
            return None
        text = open(os.path.join(self.args.work, "tavrel.log")).read()
        counts = re.findall(r"frames drawn (\d+)", text)
        return int(counts[-1]) if counts else None

    def measure(self, phase, seconds):
        t0, d0 = time.monotonic(), self.drawn()
        c0, x0 = cpu_ticks(self.pid), cpu_ticks(self.xvfb_pid)
        time.sleep(seconds)
        t1, d1 = time.monotonic(), self.drawn()
        c1, x1 = cpu_ticks(self.pid), cpu_ticks(self.xvfb_pid)
        self.result[f"cpu_{phase}"] = 100 * (c1 - c0) / TICKS / (t1 - t0)
        self.result[f"xcpu_{phase}"] = 100 * (x1 - x0) / TICKS / (t1 - t0)
        if d0 is not None and d1 is not None:
            self.result[f"frames_{phase}"] = (d1 - d0) / (t1 - t0)

    stop_sampler = False
    rss_error = None

    def sample_rss(self, started, marks):
        """Reads the resident memory at each mark (seconds after start)."""
        for key, seconds in marks:
            while time.monotonic() < started + seconds:
                if self.stop_sampler:
                    return
                time.sleep(min(0.05, max(0.0, started + seconds - time.monotonic())))
            try:
                self.result[key] = rss_mb(self.pid)
            except OSError as e:
                self.rss_error = f"{self.name} ended before {seconds} s: {e}"
                return


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--cores", default="", help="taskset core list for both programs")
    ap.add_argument("--displays", default="730,731",
                    help="two X display numbers, for the program and the bare one")
    ap.add_argument("--long", action="store_true", help="also resident memory at 3 minutes")
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"measure_gui: {tool} is needed")
    tavrel = os.path.join(args.build, "src", "tavrel")
    bare = os.path.join(args.build, "bench", "bare_qt_repaint")
    displays = [int(n) for n in args.displays.split(",")]
    if len(displays) != 2:
        sys.exit("measure_gui: --displays takes two numbers, e.g. 730,731")
    args.work = tempfile.mkdtemp()
    try:
        ref = os.path.join(args.work, "ref.bmp")
        subprocess.run([tavrel, "render", "--view", "1", "--clock", "00:00:00", "-o", ref], check=True)
        tavrel_row = bmp_row(ref, ROW_Y, ROW_X, ROW_LEN)
        bare_row = [(x << 16) | (ROW_Y << 8) | ((x + ROW_Y) % 256) for x in range(ROW_X, ROW_X + ROW_LEN)]
        runs = {"tavrel": [], "bare": []}
        for run in range(args.runs):
            sessions = [
                Session("tavrel", [tavrel], tavrel_row, (0, 0), {"TAVREL_REPORT_FRAMES": "1"},
                        displays[0], args),
                Session("bare", [bare], bare_row, (0, 0), {}, displays[1], args),
            ]
            if run % 2:
                sessions.reverse()
            for s in sessions:
                s.run()
                if s.error:
                    sys.exit(f"measure_gui: run {run + 1}: {s.name}: {s.error}")
                runs[s.name].append(s.result)
                print(f"run {run + 1}, {s.name}: " +
                      ", ".join(f"{k} {v:.1f}" for k, v in s.result.items() if v is not None), flush=True)
        report(runs)
    finally:
        shutil.rmtree(args.work, ignore_errors=True)


def report(runs):
    def values(name, key):
        return [r[key] for r in runs[name] if r.get(key) is not None]

    def cell(vs):
        if not vs:
            return f"{'-':>22}"
        return f"{statistics.median(vs):8.2f} ({min(vs):.1f}-{max(vs):.1f})".rjust(22)

    rows = [("start-up to first painted frame (ms)", "startup_ms"),
            ("CPU %, pointer outside the window", "cpu_outside"),
            ("CPU %, pointer still over the preview", "cpu_still"),
            ("CPU %, pointer moving 100/s over the preview", "cpu_moving"),
            ("X server CPU %, pointer outside", "xcpu_outside"),
            ("X server CPU %, pointer still", "xcpu_still"),
            ("X server CPU %, pointer moving", "xcpu_moving"),
            ("resident memory at 30 s (MB)", "rss30_mb"),
            ("resident memory at 3 min (MB)", "rss180_mb")]
    print(f"\nmedians of {len(runs['tavrel'])} runs (lowest-highest run)")
    print(f"{'':46} {'tavrel':>22} {'bare Qt':>22} {'ratio':>7}")
    for label, key in rows:
        a, b = values("tavrel", key), values("bare", key)
        if not a:
            continue
        ratio = (f"{statistics.median(a) / statistics.median(b):7.2f}"
                 if b and statistics.median(b) else "      -")
        print(f"{label:46} {cell(a)} {cell(b)} {ratio}")
    for label in ("outside", "still", "moving"):
        f = values("tavrel", f"frames_{label}")
        if f:
            print(f"{'frames drawn per second, pointer ' + label:46} {cell(f)}")


if __name__ == "__main__":
    main()
