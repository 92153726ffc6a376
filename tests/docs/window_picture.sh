#!/usr/bin/env bash
# The main window as the user first sees it, for the README: the program on
# its built-in skin under Xvfb with openbox, captured with its frame once the
# preview shows the Main Menu. Usage:
#   window_picture.sh TAVREL --write FILE   captures into FILE
#   window_picture.sh TAVREL --check FILE   fails when FILE is no longer
#                                           what the window shows (the clock
#                                           is not compared)
set -euo pipefail
tavrel=$1 mode=$2 file=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e=$here/../e2e
source "$e2e/xvfb_session.sh"
source "$e2e/preview_pictures.sh"
source "$here/compare_pictures.sh"
e2e_work window-picture
export HOME="$work/home"
mkdir -p "$HOME"

XVFB_WIDTH=800 XVFB_HEIGHT=600 start_xvfb
openbox >"$work/openbox.log" 2>&1 &
e2e_pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 10 wm_ready || { echo "openbox did not start" >&2; exit 1; }
xdotool mousemove --sync 0 0
start_program "$tavrel"
# The frame openbox drew around the client area: left, right, top, bottom.
frame_ready() { xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
poll 10 frame_ready || { echo "openbox gave the window no frame" >&2; exit 1; }
sleep 0.5
# The client area's place on the screen (xdotool answers with the frame's
# under a window manager).
client_place() {
  local info
  info=$(xwininfo -id "$wid")
  main_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  main_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  client_w=$(sed -n 's/.*Width: *//p' <<<"$info")
  client_h=$(sed -n 's/.*Height: *//p' <<<"$info")
}
client_place
render_expected "$work/expected.png" --view 1 --screenshot-mode off --clock 00:00:00
wait_for_preview "$work/expected.png" 15 main-menu >/dev/null
read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "$((client_w + left + right))x$((client_h + top + bottom))+$((main_x - left))+$((main_y - top))" \
  +repage "$work/window.png"

case $mode in
  --write) cp "$work/window.png" "$file" ;;
  --check)
    # The clock at the right of the preview's status line.
    clock="$((left + 10 + 150)),$((top + 10 + 377)) $((left + 10 + 255)),$((top + 10 + 391))"
    if ! same_enough "$work/window.png" "$file" "$clock"; then
      cp "$work/window.png" "$work/window-now.png"
      echo "tests/docs/regenerate_pictures.sh BUILD_DIR captures it again" >&2
      exit 1
    fi
    ;;
  *) echo "usage: window_picture.sh TAVREL --write|--check FILE" >&2; exit 2 ;;
esac
