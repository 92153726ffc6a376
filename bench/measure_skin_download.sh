#!/usr/bin/env bash
# The main window's frame period while a skin downloads from a slowed local
# server, for two builds in the same run (interleaved, RUNS sessions each).
#
#   bench/measure_skin_download.sh BUILD_A BUILD_B [RUNS] [DOWNLOAD_SECONDS]
#
# Each session: a private Xvfb, the program of one build against a local
# server that sends skin archives at a rate that makes the archive take
# DOWNLOAD_SECONDS (default 5); "Rom View" shown, "Skin Database" opened
# and moved beside the main window. The pointer then moves over the preview
# at 100 moves a second (over the bottom screen's list, crossing its rows, so
# the frames change) while
# `x_probe changes` reads the preview off the X server every 2 ms and notes
# every change: the frames the window really painted. First for 6 s without
# a download ("idle"), then for DOWNLOAD_SECONDS + 3 s from the double click
# that installs the first skin ("download"). Printed per build: the median
# and the longest gap between painted frames in each phase, and the frames
# painted per second; medians over the runs.
# BUILD_B's tavrel-skindb and x_probe serve both builds.
set -euo pipefail
build_a=$(cd "$1" && pwd)
build_b=$(cd "$2" && pwd)
runs=${3:-3}
download_seconds=${4:-5}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
assets="$here/../assets/default"
probe="$build_b/bench/x_probe"
skindb="$build_b/server/tavrel-skindb"
work=$(mktemp -d)
source "$here/../tests/e2e/xvfb_session.sh"
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true
  xvfb_cleanup
  rm -rf "$work"
}
trap cleanup EXIT

# Three skins in one category, published as a skin database.
mkdir -p "$work/skins"
printf '[All]\n' >"$work/skins/categories.txt"
for i in 1 2 3; do
  d="$work/skins/skin$i"
  mkdir -p "$d"
  convert "$assets/top_bg.png" -alpha off -modulate 100,100,$((i * 50)) -type TrueColor BMP3:"$d/top_bg.bmp"
  for f in bottom_bg icons_menu scrollbar icons_cheat; do
    convert "$assets/$f.png" -alpha off -type TrueColor BMP3:"$d/$f.bmp"
  done
  cat >"$d/skin.xml" <<XML
<?xml version="1.0"?>

<skin><skin-name>Skin $i</skin-name><skin-author>Bench</skin-author><skin-version>1.$i</skin-version>
<top-bitmap file="top_bg.bmp" /><bottom-bitmap file="bottom_bg.bmp" /><menu-icon-bitmap file="icons_menu.bmp" transparent-colour="FF00FF" /><scrollbar-bitmap file="scrollbar.bmp" transparent-colour="FF00FF" /><cheat-icon-bitmap file="icons_cheat.bmp" transparent-colour="FF00FF" />
<window-fill colour="C8D1DB" /><button-fill colour="6984A5" /><window-border colour="606060" /><text-list colour="000000" /><text-window colour="000000" /><text-status colour="FFFFFF" /><selection colour="28598A" transparency="3" />
</skin>
XML
  echo "skin$i" >>"$work/skins/categories.txt"
done
"$skindb" build "$work/skins" "$work/out" >/dev/null

# The published folder over HTTP, archives slowed down.
cat >"$work/server.py" <<'PY'
import http.server, os, sys, time
root, seconds = sys.argv[1], float(sys.argv[2])
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def send_file(self, slow):
        path = os.path.join(root, self.path[len("/vantiro/"):])
        if not self.path.startswith("/vantiro/") or ".." in self.path or not os.path.isfile(path):
            self.send_response(404); self.send_header("Content-Length", "0"); self.end_headers(); return
        data = open(path, "rb").read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if not slow:
            self.wfile.write(data); return
        pieces = 50
        step = max(1, len(data) // pieces)
        for i in range(0, len(data), step):
            self.wfile.write(data[i:i + step]); self.wfile.flush()
            time.sleep(seconds / pieces)
    def do_GET(self): self.send_file("/skinzip/" in self.path)
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
        self.send_file(False)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
python3 "$work/server.py" "$work/out" "$download_seconds" >"$work/port" &
server_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/port" ]] && break; sleep 0.05; done
url="http://127.0.0.1:$(cat "$work/port")/vantiro/"

# Gaps between painted frames: median, longest, frames a second.
summarise() {
  python3 - "$1" "$2" <<'PY'
import statistics, sys
times = [float(l) for l in open(sys.argv[1]) if l.strip()]
seconds = float(sys.argv[2])
# The phase's start and end count as edges: a window that paints nothing
# for its first seconds has a gap that long.
edges = [0.0] + times + [seconds * 1000]
gaps = [b - a for a, b in zip(edges, edges[1:])]
print(f"{statistics.median(gaps):.1f} {max(gaps):.1f} {len(times) / seconds:.1f}")
PY
}

session() {  # build label run
  local build=$1 label=$2 run=$3 dir="$work/$2-$3"
  mkdir -p "$dir"
  local rc=0
  XVFB_WIDTH=2048 start_xvfb || return 1
  (
    set -e
    cd "$dir"
    # Downloads and installs below the session's own cache and data folders
    # (a build of before those existed uses the working folder instead).
    export XDG_CACHE_HOME="$dir/cache" XDG_DATA_HOME="$dir/data"
    work=$dir start_program "$build/src/tavrel" --skindb "$url" || exit 1
    main=$wid
    xdotool windowmove --sync "$main" 1100 40 || xdotool windowmove "$main" 1100 40
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$main")"
    local mx=$X my=$Y
    xdotool mousemove --sync $((mx + 325)) $((my + 75)) click 1  # Rom View
    xdotool mousemove --sync $((mx + 325)) $((my + 280)) click 1 # Tools
    sleep 0.4
    xdotool key Down Return
    browser=$(wait_for_window '^Skin Database$') || exit 1
    xdotool windowmove "$browser" 0 0
    for _ in $(seq 1 100); do
      [[ $(ls "$dir/cache/tavrel/skindb/" "$dir/Tavrel SkinDB Temp/" 2>/dev/null | grep -c '\.png$') -ge 3 ]] && break
      sleep 0.1
    done
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$browser")"
    local bx=$X by=$Y
    local px=$((mx + 10)) py=$((my + 10))
    # Idle: the pointer crossing the list's rows, no download.
    "$probe" move $((px + 20)) $((py + 215)) 200 160 6 100 &
    local mover=$!
    "$probe" changes "$px" "$py" 256 392 6 >"$dir/idle.txt"
    wait "$mover" || true
    # Download: double-click the first skin, the same pointer moves.
    local span=$((download_seconds + 3))
    xdotool mousemove --sync $((bx + 130 + 90)) $((by + 10 + 120)) click --repeat 2 --delay 80 1
    "$probe" move $((px + 20)) $((py + 215)) 200 160 "$span" 100 &
    mover=$!
    "$probe" changes "$px" "$py" 256 392 "$span" >"$dir/download.txt"
    wait "$mover" || true
    installed=no
    ls "$dir/data/tavrel/skins/"*/skin.xml >/dev/null 2>&1 && installed=yes
    ls "$dir/Tavrel SkinDB Temp/"*/skin.xml >/dev/null 2>&1 && installed=yes
    echo "$label $run idle $(summarise "$dir/idle.txt" 6) download $(summarise "$dir/download.txt" "$span") installed $installed" >>"$work/results"
    kill "$tavrel_pid" 2>/dev/null || true
  ) || rc=$?
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  xvfb_pids=()
  return "$rc"
}

# Another X server starting at the same moment can take our display away
# (tests of other builds on a shared machine): such a session is run again.
measured() {
  for _ in 1 2 3; do
    rm -rf "$work/$2-$3"
    session "$@" && return 0
    echo "session $2 $3 failed; once more" >&2
  done
  return 1
}

for run in $(seq 1 "$runs"); do
  if ((run % 2)); then
    measured "$build_a" A "$run"
    measured "$build_b" B "$run"
  else
    measured "$build_b" B "$run"
    measured "$build_a" A "$run"
  fi
done

echo "A = $build_a"
echo "B = $build_b"
echo "per session: idle median-gap-ms longest-gap-ms frames/s, download the same"
sort "$work/results"
python3 - "$work/results" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    f = line.split()
    rows.setdefault(f[0], []).append([float(f[i]) for i in (3, 4, 5, 7, 8, 9)])
print("medians over the runs (ms, ms, frames/s):")
for label in sorted(rows):
    cols = list(zip(*rows[label]))
    m = [statistics.median(c) for c in cols]
    print(f"  {label}: idle gap {m[0]:.1f} longest {m[1]:.1f} rate {m[2]:.1f}"
          f" | download gap {m[3]:.1f} longest {m[4]:.1f} rate {m[5]:.1f}")
PY
