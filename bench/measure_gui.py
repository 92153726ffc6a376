#!/usr/bin/env python3
"""Measures the running program under Xvfb beside a bare Qt program.

Both programs run at the same time, each on a private X server (so each has
its own pointer), pinned to the same cores. For each run:

  start-up   exec to the first frame painted on the X server (x_probe polls
             the screen until the frame's row 96 appears)
  CPU        percent of one core over SECONDS each: pointer outside the
             window, still over the preview, moving over it at 100 moves a
             second (one long-lived x_probe process warps the pointer)
  frames     frames the render thread drew per second in each phase
  memory     resident memory 30 s after start (and at 3 minutes with --long)

The bare program (bench/bare_qt_repaint.cpp) repaints a 256 x 392 image
33 times a second. Every figure is the median of the runs; ratios are the
program's figure over the bare program's from the same runs.

Usage: bench/measure_gui.py [--build build/release] [--runs 3] [--seconds 20]
                            [--cores 11,12] [--long]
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


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    if not display:
        raise RuntimeError("Xvfb did not start")
    return proc, ":" + display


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

    def __init__(self, name, command, row, preview_offset, env_extra, args):
        self.name, self.command, self.row = name, command, row
        self.preview_offset = preview_offset  # preview origin relative to the row's place
        self.args = args
        self.env = dict(os.environ, QT_QPA_PLATFORM="xcb", **env_extra)
        self.result = {}
        self.error = None

    def run(self, start_barrier, phase_barrier):
        xvfb = None
        proc = None
        try:
            xvfb, display = start_xvfb()
            self.env["DISPLAY"] = display
            probe = os.path.join(self.args.build, "bench", "x_probe")
            pin = ["taskset", "-c", self.args.cores] if self.args.cores else []
            start_barrier.wait()
            log = open(os.path.join(self.args.work, f"{self.name}.log"), "w")
            proc = subprocess.Popen(
                [probe, "first-paint"] + [f"{p:06x}" for p in self.row] + ["--"] + pin + self.command,
                env=self.env, stdout=subprocess.PIPE, stderr=log, text=True)
            self.pid = int(proc.stdout.readline())
            started = time.monotonic()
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
            phase_barrier.wait()
            s = self.args.seconds
            self.warp(1020, 760)
            self.result["cpu_outside"], self.result["frames_outside"] = self.measure(s)
            self.warp(ox + 128, oy + 300)
            self.result["cpu_still"], self.result["frames_still"] = self.measure(s)
            mover = subprocess.Popen([probe, "move", str(ox + 2), str(oy + 200), "250", "190",
                                      str(s + 1), "100"], env=self.env)
            self.result["cpu_moving"], self.result["frames_moving"] = self.measure(s)
            mover.wait()
            self.result["rss30_mb"] = self.rss_at(started, 30)
            if self.args.long:
                self.result["rss180_mb"] = self.rss_at(started, 180)
        except Exception as e:  # reported by the caller
            self.error = e
        finally:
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

    def measure(self, seconds):
        t0, d0, c0 = time.monotonic(), self.drawn(), cpu_ticks(self.pid)
        time.sleep(seconds)
        t1, d1, c1 = time.monotonic(), self.drawn(), cpu_ticks(self.pid)
        cpu = 100 * (c1 - c0) / TICKS / (t1 - t0)
        frames = None if d0 is None or d1 is None else (d1 - d0) / (t1 - t0)
        return cpu, frames

    def rss_at(self, started, seconds):
        wait = started + seconds - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        return rss_mb(self.pid)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--cores", default="", help="taskset core list for both programs")
    ap.add_argument("--long", action="store_true", help="also resident memory at 3 minutes")
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"measure_gui: {tool} is needed")
    tavrel = os.path.join(args.build, "src", "tavrel")
    bare = os.path.join(args.build, "bench", "bare_qt_repaint")
    args.work = tempfile.mkdtemp()
    try:
        ref = os.path.join(args.work, "ref.bmp")
        subprocess.run([tavrel, "render", "--view", "1", "--clock", "00:00:00", "-o", ref], check=True)
        tavrel_row = bmp_row(ref, ROW_Y, ROW_X, ROW_LEN)
        bare_row = [(x << 16) | (ROW_Y << 8) | ((x + ROW_Y) % 256) for x in range(ROW_X, ROW_X + ROW_LEN)]
        runs = {"tavrel": [], "bare": []}
        for run in range(args.runs):
            sessions = [
                Session("tavrel", [tavrel], tavrel_row, (0, 0), {"TAVREL_REPORT_FRAMES": "1"}, args),
                Session("bare", [bare], bare_row, (0, 0), {}, args),
            ]
            start_barrier = threading.Barrier(2)
            phase_barrier = threading.Barrier(2)
            threads = [threading.Thread(target=s.run, args=(start_barrier, phase_barrier)) for s in sessions]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            for s in sessions:
                if s.error:
                    sys.exit(f"measure_gui: run {run + 1}: {s.name}: {s.error}")
                runs[s.name].append(s.result)
            print(f"run {run + 1}: " + "; ".join(
                f"{s.name} " + ", ".join(f"{k} {v:.1f}" for k, v in s.result.items() if v is not None)
                for s in sessions), flush=True)
        report(runs)
    finally:
        shutil.rmtree(args.work, ignore_errors=True)


def report(runs):
    def med(name, key):
        values = [r[key] for r in runs[name] if r.get(key) is not None]
        return statistics.median(values) if values else None

    rows = [("start-up to first painted frame (ms)", "startup_ms"),
            ("CPU %, pointer outside the window", "cpu_outside"),
            ("CPU %, pointer still over the preview", "cpu_still"),
            ("CPU %, pointer moving 100/s over the preview", "cpu_moving"),
            ("resident memory at 30 s (MB)", "rss30_mb"),
            ("resident memory at 3 min (MB)", "rss180_mb")]
    print(f"\nmedians of {len(runs['tavrel'])} runs")
    print(f"{'':48} {'tavrel':>9} {'bare Qt':>9} {'ratio':>7}")
    for label, key in rows:
        a, b = med("tavrel", key), med("bare", key)
        if a is None:
            continue
        ratio = f"{a / b:7.2f}" if b else "      -"
        print(f"{label:48} {a:9.2f} {b:9.2f} {ratio}")
    for label, key in (("outside", "frames_outside"), ("still", "frames_still"), ("moving", "frames_moving")):
        f = med("tavrel", key)
        if f is not None:
            print(f"frames drawn per second, pointer {label:8} {f:9.2f}")


if __name__ == "__main__":
    main()
