#!/usr/bin/env bash
# The running program's preview equals `tavrel render` of the same view:
# start the program under Xvfb, click the "Rom View" button and wait for the
# preview area to equal the headless drawing, clock excluded.
set -euo pipefail
tavrel=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
source "$here/preview_pictures.sh"
e2e_work preview

start_xvfb
start_program "$tavrel"
# Client coordinates of the "Rom View" button: x 290..359, y 60..89. The
# pointer stays on it, outside every zone of the simulated screens.
xdotool mousemove --sync $((main_x + 325)) $((main_y + 75)) click 1
# Live drawing, as the window shows it (screenshot drawing is the default).
render_expected "$work/expected.png" --view 2 --screenshot-mode off --clock 00:00:00
wait_for_preview "$work/expected.png" 15 rom-view >/dev/null
echo "preview matches tavrel render --view 2"
