#!/usr/bin/env bash
# The Windows window program under Wine, on a private Xvfb with openbox:
# it opens; its preview equals `tavrel.exe render` of the same view; a view
# button switches the view; the Tools menu opens, and its Options submenu's
# "Simulate 16 bit Colors" (chosen with the keyboard) changes the preview;
# Ctrl+O opens the file requester, a skin in a folder with a non-ASCII name
# is loaded through it, and a bitmap written into it shows by itself (live
# reload); a second Ctrl+O asks in a message box, whose No
# keeps the skin; started again at 150 % (144 dpi), the preview is still
# exact and it starts on the defaults again (no settings file is kept). Screenshots of each step are kept in $work on failure
# (and in TAVREL_SHOTS when set, to look at).
# Usage: window_program.sh WINDOWS_BUILD
set -euo pipefail
windows_build=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/xvfb_session.sh
source "$here/../e2e/xvfb_session.sh"
# shellcheck source=tests/e2e/skin_fixture.sh
source "$here/../e2e/skin_fixture.sh"
e2e_work windows-window
export WINEPREFIX=${WINEPREFIX:-$work/wineprefix}
# shellcheck source=tests/windows/wine_session.sh
source "$here/wine_session.sh"
# Wine's server goes first; e2e_exit keeps the pictures when the test failed.
trap 'status=$?; wine_done; (exit $status); e2e_exit' EXIT
export LANG=C.UTF-8
exe=$windows_build/src/tavrel.exe
[[ -f "$windows_build/src/tavrel-gui.exe" ]] || { echo "SKIP: no tavrel-gui.exe"; exit 77; }

start_xvfb
# Wine's windows get their frames from a window manager, as on a desktop.
openbox >"$work/openbox.log" 2>&1 &
e2e_pids+=($!)
wine_run wineboot -i >/dev/null 2>&1 || true

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
shot() {
  import -window root "$work/$1.png"
  if [[ -n "${TAVREL_SHOTS:-}" ]]; then mkdir -p "$TAVREL_SHOTS" && cp "$work/$1.png" "$TAVREL_SHOTS/"; fi
}

# The client area's place on the screen: Wine's X window is the client area.
client_position() {
  local info
  info=$(xwininfo -id "$wid")
  main_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  main_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
}
# The preview (256 x 392 at client 10, 10), the clock at the foot blanked.
mask=(-fill black -draw "rectangle 150,377 255,391")
grab_preview() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "256x392+$((main_x + 10))+$((main_y + 10))" +repage \
    "${mask[@]}" "$1"
}
render_expected() {
  local out=$1
  shift
  wine_run "$exe" render "$@" -o "$(win_path "$work/render.png")"
  convert "$work/render.png" "${mask[@]}" "$out"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# Grabs the preview until it equals FILE, for at most SECONDS.
preview_becomes() {
  local expected=$1 what=$3 deadline=$((SECONDS + $2))
  while true; do
    grab_preview "$work/now.png"
    [[ "$(differing "$work/now.png" "$expected")" == 0 ]] && return 0
    ((SECONDS < deadline)) || break
    sleep 0.2
  done
  cp "$work/now.png" "$work/$what-preview.png"
  fail "$what: the preview differs from tavrel render in $(differing "$work/now.png" "$expected") pixels"
  return 1
}

# The backend's own tests need windows, so they run here, on the display.
if [[ -f "$windows_build/tests/tavrel_test_win32.exe" ]]; then
  wine_run "$windows_build/tests/tavrel_test_win32.exe" >"$work/backend-tests.log" 2>&1 ||
    { cat "$work/backend-tests.log"; fail "the Win32 backend's tests"; }
  grep -E '^\[  PASSED  \]' "$work/backend-tests.log" || true
else
  fail "tavrel_test_win32.exe was not built"
fi

# tavrel.exe without a command starts tavrel-gui.exe beside it.
wine_run "$exe" >"$work/program.log" 2>&1 &
e2e_pids+=($!)
if ! wid=$(wait_for_window '^Vantiro Tavrel$' 60); then
  shot no-window
  echo "FAIL: the main window did not appear"
  cat "$work/program.log"
  exit 1
fi
sleep 1
client_position
shot opened
size=$(xwininfo -id "$wid" | sed -n 's/.*Width: *//p;s/.*Height: *//p' | paste -sd x)
[[ "$size" == 383x442 ]] || fail "the main window's client area is $size, not 383x442"

# The main menu as the window draws it (live, not the screenshot drawing).
render_expected "$work/menu.png" --view 1 --screenshot-mode off --clock 00:00:00
preview_becomes "$work/menu.png" 20 main-menu || true

# "Rom View": client x 290..359, y 60..89.
xdotool mousemove --sync $((main_x + 325)) $((main_y + 75)) click 1
render_expected "$work/rom.png" --view 2 --screenshot-mode off --clock 00:00:00
preview_becomes "$work/rom.png" 20 rom-view || true
shot rom-view

# The Tools menu (client 290..359, 260..299) opens at the pointer.
xdotool mousemove --sync $((main_x + 325)) $((main_y + 280)) click 1
sleep 1
shot tools-menu
convert "$work/tools-menu.png" -crop "150x160+$((main_x + 326))+$((main_y + 282))" +repage \
  "$work/menu-area.png"
convert "$work/rom-view.png" -crop "150x160+$((main_x + 326))+$((main_y + 282))" +repage \
  "$work/menu-area-before.png"
[[ "$(differing "$work/menu-area.png" "$work/menu-area-before.png")" -gt 1000 ]] ||
  fail "the Tools menu did not open"
# Options is the eighth item; its submenu's first item simulates 16-bit colours.
xdotool key --delay 80 Down Down Down Down Down Down Down Down Right
sleep 0.5
shot options-submenu
xdotool key Return
render_expected "$work/rom16.png" --view 2 --screenshot-mode off --16bit --clock 00:00:00
preview_becomes "$work/rom16.png" 20 sixteen-bit || true
shot sixteen-bit

# Load Skin (Ctrl+O) through the requester: its file name field has the
# focus; the path is typed there.
skin="$work/Skïn ☃ folder"
mkdir -p "$skin"
write_skin "$skin"
xdotool key ctrl+o
if wait_for_window '^Select skin.xml File$' 20 >/dev/null; then
  sleep 1
  shot requester
  xdotool type --delay 20 "$(win_path "$skin/skin.xml")"
  sleep 0.3
  shot requester-typed
  xdotool key Return
  render_expected "$work/loaded.png" --skin "$(win_path "$skin")" --view 2 --screenshot-mode off \
    --16bit --clock 00:00:00
  preview_becomes "$work/loaded.png" 20 loaded-skin || true
  shot loaded-skin
  # Live reload: a new top screen written into the skin shows by itself.
  solid_bmp "$skin/top.bmp" 256x192 '#A04020'
  render_expected "$work/reloaded.png" --skin "$(win_path "$skin")" --view 2 \
    --screenshot-mode off --16bit --clock 00:00:00
  preview_becomes "$work/reloaded.png" 20 live-reload || true
else
  fail "Ctrl+O opened no file requester"
fi

# A second Load Skin asks first, in a message box; No keeps the skin.
xdotool key ctrl+o
if wait_for_window '^Question$' 20 >/dev/null; then
  sleep 0.5
  shot question
  xdotool key n
  poll 10 bash -c "! xdotool search --onlyvisible --name '^Question$' >/dev/null" ||
    fail "the message box stayed open after No"
  sleep 0.5
  visible_window '^Select skin.xml File$' >/dev/null && fail "No opened the requester anyway"
  preview_becomes "$work/reloaded.png" 10 kept-skin || true
else
  fail "the second Ctrl+O asked nothing"
fi

# At 150 % (144 dpi) the layout stays at scale 1, so the preview's pixels
# stay exact: whole factors only. The window is started afresh on the new
# setting, and begins with the defaults: the first run's 16-bit colours are
# not kept.
"${wine_loader%/*}/wineserver" -k 2>/dev/null || true
wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wine_run "$exe" >"$work/program-150.log" 2>&1 &
e2e_pids+=($!)
if wid=$(wait_for_window '^Vantiro Tavrel$' 60); then
  sleep 1
  client_position
  shot at-150-percent
  render_expected "$work/menu-default.png" --view 1 --screenshot-mode off --clock 00:00:00
  preview_becomes "$work/menu-default.png" 20 at-150-percent || true
else
  fail "the main window did not appear at 150 %"
fi
echo "$failures failed"
[[ $failures == 0 ]]
