#!/usr/bin/env bash
# The XML skin editor end to end: a skin folder beside a copy of the
# program, "XML-Editor" chosen from the Tools menu, a colour typed into the
# form, the preview seen to change, "Save XML" writing the new colour.
# With TAVREL_E2E_SHOTS=DIR the screenshots taken on the way are kept there,
# and the colour picker and the screen pipette are opened and shot as well.
set -euo pipefail
assets=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
source "$here/preview_pictures.sh"
e2e_work editor
shots=${TAVREL_E2E_SHOTS:-}

# The skin: the built-in default skin's pictures as 24-bit BMPs.
mkdir -p "$work/prog"
# The program is two executables that live side by side.
cp "$1" "$(dirname "$1")/tavrel-gui" "$work/prog/"
tavrel="$work/prog/tavrel"
for pair in top_bg:top bottom_bg:bottom icons_menu:menu scrollbar:scroll icons_cheat:cheat; do
  convert "$assets/default/${pair%%:*}.png" -type TrueColor "BMP3:$work/prog/${pair##*:}.bmp"
done
printf '%s\r\n' '<?xml version="1.0"?>' '' \
  '<skin><skin-name>Probe</skin-name><skin-author>E2E</skin-author><skin-version>1.0</skin-version>' \
  '<top-bitmap file="top.bmp" /><bottom-bitmap file="bottom.bmp" /><menu-icon-bitmap file="menu.bmp" transparent-colour="FF00FF" /><scrollbar-bitmap file="scroll.bmp" transparent-colour="FF00FF" /><cheat-icon-bitmap file="cheat.bmp" transparent-colour="FF00FF" />' \
  '<window-fill colour="ADADAD" /><button-fill colour="808080" /><window-border colour="606060" /><text-list colour="000000" /><text-window colour="FFFFFF" /><text-status colour="000000" /><selection colour="646464" transparency="5" />' \
  '</skin>' >"$work/prog/skin.xml"

start_xvfb
start_program "$tavrel"
# Wherever the editor opens, the main window moves to the top-left corner and
# the editor below and right of it, off the preview.
xdotool windowmove --sync "$wid" 0 0
at_corner() { main_window_position && ((main_x < 20 && main_y < 40)); }
poll 5 at_corner || { echo "the main window did not move to the corner" >&2; exit 1; }
shot() { [[ -z "$shots" ]] || import -window root "$shots/$1.png"; }
# Pixels of the list text's new colour in a preview picture.
red_pixels() {
  convert "$1" -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' \
    -format '%[fx:round(mean*w*h)]' info:
}

# Rom View: its list text is drawn in the list text colour.
xdotool mousemove --sync $((main_x + 325)) $((main_y + 75)) click 1
render_expected "$work/rom-view.png" --skin "$work/prog" --view 2 --screenshot-mode off --clock 00:00:00
wait_for_preview "$work/rom-view.png" 15 rom-view >/dev/null
cp "$work/now.png" "$work/before.png"
shot before

# Tools > Skinning Tools > XML-Editor, by keyboard once the menu is up
# (again after Escape, should a loaded machine have opened it late).
editor=""
for attempt in 1 2 3; do
  xdotool mousemove --sync $((main_x + 325)) $((main_y + 280)) click 1
  sleep $((attempt)).5
  xdotool key Down Down Down Down Down Right
  sleep 0.3
  xdotool key Return
  editor=$(wait_for_window '^Vantiro XML Skin Editor$' 30) && break
  xdotool key Escape Escape Escape
done
[[ -n "$editor" ]] || { echo "the editor did not open" >&2; cat "$work/program.log" >&2; exit 1; }
xdotool windowmove --sync "$editor" 410 420
editor_placed() {
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  ed_x=$X ed_y=$Y
  ((ed_x >= 410 && ed_y >= 420))
}
poll 5 editor_placed || { echo "the editor did not move" >&2; exit 1; }
shot editor

# "List Textcolor" (field 2066 at 460, 180): the whole text replaced by FF0000.
xdotool mousemove --sync $((ed_x + 500)) $((ed_y + 190)) click --repeat 3 1
xdotool key ctrl+a
xdotool type --delay 40 'FF0000'
before_red=$(red_pixels "$work/before.png")
((before_red == 0)) || { echo "the preview shows $before_red red pixels before the change" >&2; exit 1; }
# The next frames show it; a loaded machine gets a few seconds.
typed_red=0
shows_red() {
  grab_preview "$work/typed.png"
  typed_red=$(red_pixels "$work/typed.png")
  ((typed_red >= 50))
}
poll 15 shows_red ||
  { echo "the preview did not take the typed list colour (red pixels after: $typed_red)" >&2; exit 1; }
shot typed

if [[ -n "$shots" ]]; then
  # The colour picker from "Button Color", then its pipette.
  xdotool mousemove --sync $((ed_x + 565)) $((ed_y + 40)) click 1
  sleep 0.8
  shot picker
  picker=$(xdotool search --onlyvisible --name '^Select Color$' | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$picker")"
  pk_x=$X pk_y=$Y
  # The "Gradient" page, then a press on the field.
  xdotool mousemove --sync $((pk_x + 115)) $((pk_y + 20)) click 1
  sleep 0.3
  xdotool mousemove --sync $((pk_x + 80)) $((pk_y + 100)) click 1
  sleep 0.4
  shot picker-gradient
  xdotool mousemove --sync $((pk_x + 190)) $((pk_y + 20)) click 1
  sleep 0.3
  xdotool mousemove --sync $((pk_x + 100)) $((pk_y + 80)) click 1
  sleep 0.8
  xdotool mousemove --sync 400 300
  sleep 0.2
  xdotool mousemove --sync 405 302
  sleep 0.4
  shot pipette
  xdotool mousemove --sync 1020 760
  sleep 0.4
  shot pipette-corner
  xdotool click 3
  sleep 0.8
  shot picker-back
  # "OK" ends the picker with the colour it still shows.
  xdotool mousemove --sync $((pk_x + 378)) $((pk_y + 242)) click 1
  sleep 0.5
  # The menu icons' transparent-colour picker: a click on the sheet, "Save".
  xdotool mousemove --sync $((ed_x + 270)) $((ed_y + 200)) click 1
  sleep 0.6
  tp=$(xdotool search --onlyvisible --name '^Transparent Color Picker$' | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$tp")"
  xdotool mousemove --sync $((X + 12)) $((Y + 12)) click 1
  sleep 0.4
  shot transparent-picker
  xdotool mousemove --sync $((X + 198)) $((Y + 182)) click 1
  sleep 0.4
fi

# "Save XML" (310, 280, 280 x 30) writes the form and reloads it.
xdotool mousemove --sync $((ed_x + 450)) $((ed_y + 295)) click 1
saved() { grep -q '<text-list colour="FF0000" />' "$work/prog/skin.xml"; }
poll 10 saved || true
shot saved
grep -q '<text-list colour="FF0000" />' "$work/prog/skin.xml" ||
  { echo "skin.xml does not hold the typed colour:" >&2; cat "$work/prog/skin.xml" >&2; exit 1; }
lines=$(grep -c $'\r$' "$work/prog/skin.xml")
[[ "$lines" == 6 ]] || { echo "skin.xml has $lines CR LF lines, not 6" >&2; exit 1; }
echo "the editor changed the preview live and saved skin.xml"
