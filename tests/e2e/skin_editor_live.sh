#!/usr/bin/env bash
# The XML skin editor end to end: a skin folder beside a copy of the
# program, "XML-Editor" chosen from the Tools menu, a colour typed into the
# form, the preview seen to change, "Save XML" writing the new colour.
# With TAVREL_E2E_SHOTS=DIR the screenshots taken on the way are kept there,
# and the colour picker and the screen pipette are opened and shot as well.
set -euo pipefail
tavrel=$1
assets=$2
work=$(mktemp -d)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
trap 'xvfb_cleanup; rm -rf "$work"' EXIT
shots=${TAVREL_E2E_SHOTS:-}

# The skin: the built-in default skin's pictures as 24-bit BMPs.
mkdir -p "$work/prog"
# The program is two executables that live side by side.
cp "$tavrel" "$(dirname "$tavrel")/tavrel-gui" "$work/prog/"
for pair in top_bg:top bottom_bg:bottom icons_menu:menu scrollbar:scroll icons_cheat:cheat; do
  convert "$assets/default/${pair%%:*}.png" -type TrueColor "BMP3:$work/prog/${pair##*:}.bmp"
done
printf '%s\r\n' '<?xml version="1.0"?>' '' \
  '<skin><skin-name>Probe</skin-name><skin-author>E2E</skin-author><skin-version>1.0</skin-version>' \
  '<top-bitmap file="top.bmp" /><bottom-bitmap file="bottom.bmp" /><menu-icon-bitmap file="menu.bmp" transparent-colour="FF00FF" /><scrollbar-bitmap file="scroll.bmp" transparent-colour="FF00FF" /><cheat-icon-bitmap file="cheat.bmp" transparent-colour="FF00FF" />' \
  '<window-fill colour="ADADAD" /><button-fill colour="808080" /><window-border colour="606060" /><text-list colour="000000" /><text-window colour="FFFFFF" /><text-status colour="000000" /><selection colour="646464" transparency="5" />' \
  '</skin>' >"$work/prog/skin.xml"

start_xvfb
start_program "$work/prog/tavrel"
# The editor opens centred on the screen, over the preview: the main window
# moves to the top-left corner and the editor below and right of it.
xdotool windowmove --sync "$wid" 0 0
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$wid")"
main_x=$X main_y=$Y
shot() { import -window root "$work/$1.png"; [[ -z "$shots" ]] || cp "$work/$1.png" "$shots/"; }
preview() { convert "$work/$1.png" -crop "256x392+$((main_x + 10))+$((main_y + 10))" +repage "$work/$1-preview.png"; }
# Pixels of the list text's new colour in a preview.
red_pixels() {
  convert "$work/$1-preview.png" -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' \
    -format '%[fx:round(mean*w*h)]' info:
}

# Rom View: its list text is drawn in the list text colour.
xdotool mousemove --sync $((main_x + 325)) $((main_y + 75)) click 1
sleep 0.4
shot before
preview before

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
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$editor")"
ed_x=$X ed_y=$Y
shot editor

# "List Textcolor" (field 2066 at 460, 180): the whole text replaced by FF0000.
xdotool mousemove --sync $((ed_x + 500)) $((ed_y + 190)) click --repeat 3 1
xdotool key ctrl+a
xdotool type --delay 40 'FF0000'
before_red=$(red_pixels before)
# The next frames show it; a loaded machine gets a few seconds.
for _ in $(seq 1 25); do
  sleep 0.2
  shot typed
  preview typed
  typed_red=$(red_pixels typed)
  (( typed_red < 50 )) || break
done
if (( typed_red < 50 || before_red > 0 )); then
  echo "the preview did not take the typed list colour (red pixels before $before_red, after $typed_red)" >&2
  exit 1
fi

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
for _ in $(seq 1 25); do
  grep -q '<text-list colour="FF0000" />' "$work/prog/skin.xml" && break
  sleep 0.2
done
shot saved
grep -q '<text-list colour="FF0000" />' "$work/prog/skin.xml" ||
  { echo "skin.xml does not hold the typed colour:" >&2; cat "$work/prog/skin.xml" >&2; exit 1; }
lines=$(grep -c $'\r$' "$work/prog/skin.xml")
[[ "$lines" == 6 ]] || { echo "skin.xml has $lines CR LF lines, not 6" >&2; exit 1; }
echo "the editor changed the preview live and saved skin.xml"
