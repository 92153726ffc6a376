#!/usr/bin/env bash
# The program's windows as a user meets them, for the README and the skin
# author's guide: under Xvfb with openbox, the main window on the exported
# built-in skin once its preview shows the Main Menu, then the XML editor
# (Ctrl+E) and the colour picker its "..." beside "Button Color" opens, each
# captured with its frame. Usage:
#   window_pictures.sh TAVREL DOC_PICTURES --write DIR   captures into DIR
#   window_pictures.sh TAVREL DOC_PICTURES --check DIR   fails when a picture
#       in DIR is no longer what the window shows (the clock is not compared)
# The pictures: window.png, xml-editor.png, colour-picker.png.
set -euo pipefail
tavrel=$1 pictures=$2 mode=$3 dir=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e=$here/../e2e
source "$e2e/xvfb_session.sh"
source "$e2e/preview_pictures.sh"
source "$here/compare_pictures.sh"
e2e_work window-pictures
export HOME="$work/home"
mkdir -p "$HOME" "$work/skin"
"$pictures" --export-builtin "$work/skin"

XVFB_WIDTH=1024 XVFB_HEIGHT=768 start_xvfb
openbox >"$work/openbox.log" 2>&1 &
e2e_pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 10 wm_ready || { echo "openbox did not start" >&2; exit 1; }
xdotool mousemove --sync 0 0

# The frame openbox drew around a window: left, right, top, bottom.
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
# Sets place_x, place_y, place_w, place_h to the client area of window $1 on
# the screen (xdotool answers with the frame's under a window manager).
client_place() {
  local info
  info=$(xwininfo -id "$1")
  place_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  place_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  place_w=$(sed -n 's/.*Width: *//p' <<<"$info")
  place_h=$(sed -n 's/.*Height: *//p' <<<"$info")
}
# capture WID FILE: the window with its frame, as the screen shows it now;
# sets left and top to the frame's left and top widths.
capture() {
  local right bottom
  poll 10 framed "$1" || { echo "openbox gave window $1 no frame" >&2; exit 1; }
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  client_place "$1"
  import -window root "$work/screen.png"
  convert "$work/screen.png" \
    -crop "$((place_w + left + right))x$((place_h + top + bottom))+$((place_x - left))+$((place_y - top))" \
    +repage "$2"
}

start_program "$tavrel" "$work/skin"
poll 10 framed "$wid" || { echo "openbox gave the main window no frame" >&2; exit 1; }
sleep 0.5
client_place "$wid"
main_x=$place_x main_y=$place_y
render_expected "$work/expected.png" --view 1 --screenshot-mode off --clock 00:00:00
wait_for_preview "$work/expected.png" 15 main-menu >/dev/null
capture "$wid" "$work/window.png"
# The clock at the right of the preview's status line.
clock="$((left + 10 + 150)),$((top + 10 + 377)) $((left + 10 + 255)),$((top + 10 + 391))"

xdotool windowactivate --sync "$wid" key ctrl+e
editor=$(wait_for_window '^Vantiro XML Skin Editor$') || { echo "Ctrl+E opened no XML editor" >&2; exit 1; }
sleep 0.5
capture "$editor" "$work/xml-editor.png"

# "..." of "Button Color": 30 x 20 at (550, 30) of the editor's client area.
client_place "$editor"
xdotool mousemove --sync $((place_x + 565)) $((place_y + 40)) click 1
picker=$(wait_for_window '^Select Color$') || { echo "the colour picker did not open" >&2; exit 1; }
xdotool mousemove --sync 0 0
sleep 0.5
capture "$picker" "$work/colour-picker.png"

case $mode in
  --write) cp "$work/window.png" "$work/xml-editor.png" "$work/colour-picker.png" "$dir/" ;;
  --check)
    stale=0
    same_enough "$work/window.png" "$dir/window.png" "$clock" || stale=1
    same_enough "$work/xml-editor.png" "$dir/xml-editor.png" || stale=1
    same_enough "$work/colour-picker.png" "$dir/colour-picker.png" || stale=1
    if ((stale)); then
      echo "tests/docs/regenerate_pictures.sh BUILD_DIR captures them again" >&2
      exit 1
    fi
    ;;
  *) echo "usage: window_pictures.sh TAVREL DOC_PICTURES --write|--check DIR" >&2; exit 2 ;;
esac
