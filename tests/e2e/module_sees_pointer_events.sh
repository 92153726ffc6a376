#!/usr/bin/env bash
# A module's EventHandler in the real program sees the pointer over the main
# window: the recorder test module, activated at start-up as a "pia_"
# library, logs every event; moving the pointer over the preview and clicking
# there must log pointer moves (512) and the primary button going down and up
# (513, 514) for the main window (2000). The recorder leaves its log in the
# title of a window it opens when it is unloaded (Tools > Skin Module >
# Vantiro).
set -euo pipefail
tavrel=$1
module=$2
work=$(mktemp -d)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
trap 'xvfb_cleanup; rm -rf "$work"' EXIT

cp "$tavrel" "$(dirname "$tavrel")/tavrel-gui" "$work/"
cp "$module" "$work/pia_recorder.so"

start_xvfb
"$work/tavrel" >"$work/program.log" 2>&1 &
xvfb_pids+=($!)
wid=$(wait_for_window '^Tavrel - Recorder$') ||
  { echo "the module's window title did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"

# Over the top screen: a move, then a click.
xdotool mousemove --sync $((X + 100)) $((Y + 100))
xdotool mousemove --sync $((X + 120)) $((Y + 110)) click 1
# Tools (client 290..359, 260..299) > Skin Module (last) > Vantiro (first).
xdotool mousemove --sync $((X + 325)) $((Y + 280)) click 1
sleep 0.4
xdotool key Up Right
sleep 0.3
xdotool key Return
log=$(wait_for_window 'Unload' 50) ||
  { echo "the module was not unloaded" >&2; cat "$work/program.log" >&2; exit 1; }
trace=$(xdotool getwindowname "$log")
for expected in "Event 512 0 0 2000;" "Event 513 0 0 2000;Event 514 0 0 2000;"; do
  if [[ "$trace" != *"$expected"* ]]; then
    echo "the module did not see \"$expected\"; it saw: $trace" >&2
    exit 1
  fi
done
echo "the module saw the pointer move and the button go down and up over the main window"
