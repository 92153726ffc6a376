#!/usr/bin/env bash
# A skin module in the real program: the program and a "pia_" module in one
# folder under Xvfb. The module is activated at start-up (window title), its
# preview after clicking its second view button equals `tavrel render
# --module` of that view, and Tools > Skin Module > Vantiro brings the
# built-in simulation back.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
source "$here/preview_pictures.sh"
e2e_work module

# The program looks for modules in its own folder only.
# The program is two executables that live side by side.
cp "$1" "$(dirname "$1")/tavrel-gui" "$work/"
cp "$2" "$work/pia_module.so"
tavrel="$work/tavrel"
preview_mask=() # the module draws no clock

start_xvfb
TAVREL_E2E_TITLE="Tavrel - Captions Demo" start_program "$tavrel"

# The second view button (client 290..359, 60..89).
xdotool mousemove --sync $((main_x + 325)) $((main_y + 75)) click 1
render_expected "$work/expected.png" --module "$work/pia_module.so" --view 2
wait_for_preview "$work/expected.png" 15 module-view >/dev/null

# Tools (client 290..359, 260..299) > Skin Module (last) > Vantiro (first).
xdotool mousemove --sync $((main_x + 325)) $((main_y + 280)) click 1
sleep 0.4
xdotool key Up Right
sleep 0.3
xdotool key Return
title_is_built_in() { [[ "$(xdotool getwindowname "$wid")" == "Vantiro Tavrel" ]]; }
poll 10 title_is_built_in || { echo "switching back did not restore the title" >&2; exit 1; }
echo "module preview matches tavrel render --module; switching back restores the built-in simulation"
