#!/usr/bin/env bash
# A module's EventHandler in the real program sees the pointer over the main
# window: the recorder test module, activated at start-up as a "pia_"
# library, logs every event; moving the pointer over the preview and clicking
# there must log pointer moves (512) and the primary button going down and up
# (513, 514) for the main window (2000). The recorder leaves its log in the
# title of a window it opens when it is unloaded (Tools > Skin Module >
# Vantiro).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
e2e_work module-events

# The program looks for modules in its own folder only; it is two
# executables that live side by side.
cp "$1" "$(dirname "$1")/tavrel-gui" "$work/"
cp "$2" "$work/pia_recorder.so"

start_xvfb
TAVREL_E2E_TITLE="Tavrel - Recorder" start_program "$work/tavrel"

# Over the top screen: a move, then a click.
xdotool mousemove --sync $((main_x + 100)) $((main_y + 100))
xdotool mousemove --sync $((main_x + 120)) $((main_y + 110)) click 1
# Tools (client 290..359, 260..299) > Skin Module (last) > Vantiro (first).
xdotool mousemove --sync $((main_x + 325)) $((main_y + 280)) click 1
sleep 0.4
xdotool key Up Right
sleep 0.3
xdotool key Return
log=$(wait_for_window 'Unload' 10) ||
  { echo "the module was not unloaded" >&2; cat "$work/program.log" >&2; exit 1; }
trace=$(xdotool getwindowname "$log")
for expected in "Event 512 0 0 2000;" "Event 513 0 0 2000;Event 514 0 0 2000;"; do
  if [[ "$trace" != *"$expected"* ]]; then
    echo "the module did not see \"$expected\"; it saw: $trace" >&2
    exit 1
  fi
done
echo "the module saw the pointer move and the button go down and up over the main window"
