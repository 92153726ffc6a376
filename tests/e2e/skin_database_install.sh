#!/usr/bin/env bash
# The skin-database browser end to end: publish a folder of generated skins
# with tavrel-skindb, serve it on 127.0.0.1, start the program under Xvfb
# against it, open "Skin Database" from the Tools menu, double-click the
# first skin, and check that the preview now shows that skin (compared with
# `tavrel render` of the skin's own folder, clock excluded), that it went
# into the user's data folder and the status bar says where; then install
# the second with "Install" (after "Load Skin"'s question), stop the server
# and open the window again: the list comes from the cache, and says so.
# With TAVREL_E2E_SHOTS=DIR the screenshots taken on the way are kept there.
set -euo pipefail
tavrel=$1
skindb=$2
count=${3:-30}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
assets="$here/../../assets/default"
source "$here/xvfb_session.sh"
source "$here/preview_pictures.sh"
e2e_work skindb
shots=${TAVREL_E2E_SHOTS:-}
shot() {
  [[ -n "$shots" ]] || return 0
  mkdir -p "$shots"
  import -window root "$shots/$1"
}

# Skins whose top screens differ in tint, in two categories.
mkdir -p "$work/skins"
printf '[Blue and green]\n' >"$work/skins/categories.txt"
for i in $(seq -w 1 "$count"); do
  d="$work/skins/skin$i"
  mkdir -p "$d"
  hue=$(((10#$i * 37) % 360))
  convert "$assets/top_bg.png" -alpha off -modulate 100,100,$((hue * 200 / 360)) -type TrueColor BMP3:"$d/top_bg.bmp"
  for f in bottom_bg icons_menu scrollbar icons_cheat; do
    convert "$assets/$f.png" -alpha off -type TrueColor BMP3:"$d/$f.bmp"
  done
  cat >"$d/skin.xml" <<XML
<?xml version="1.0"?>

<skin><skin-name>Skin $i &amp; Co</skin-name><skin-author>Tester</skin-author><skin-version>1.$i</skin-version>
<top-bitmap file="top_bg.bmp" /><bottom-bitmap file="bottom_bg.bmp" /><menu-icon-bitmap file="icons_menu.bmp" transparent-colour="FF00FF" /><scrollbar-bitmap file="scrollbar.bmp" transparent-colour="FF00FF" /><cheat-icon-bitmap file="icons_cheat.bmp" transparent-colour="FF00FF" />
<window-fill colour="C8D1DB" /><button-fill colour="6984A5" /><window-border colour="606060" /><text-list colour="000000" /><text-window colour="000000" /><text-status colour="FFFFFF" /><selection colour="28598A" transparency="3" />
</skin>
XML
  echo "skin$i" >>"$work/skins/categories.txt"
done
printf '[Few]\nskin01\nskin02\n' >>"$work/skins/categories.txt"
"$skindb" build "$work/skins" "$work/out" >/dev/null

"$skindb" serve "$work/out" --port 0 --host 127.0.0.1 >"$work/serve.log" 2>&1 &
server_pid=$!
e2e_pids+=("$server_pid")
server_url() { grep -o 'http://127.0.0.1:[0-9]*/vantiro/' "$work/serve.log"; }
poll 10 server_url >/dev/null || { echo "tavrel-skindb serve did not start" >&2; cat "$work/serve.log" >&2; exit 1; }
url=$(server_url)

start_xvfb
# Downloads and installed skins go below the user's cache and data folders.
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
cache="$XDG_CACHE_HOME/tavrel/skindb"
skins="$XDG_DATA_HOME/tavrel/skins"
cd "$work"
start_program "$tavrel" --skindb "$url"
main=$wid

# How many dark (text) pixels a rectangle of the browser's client area holds.
text_pixels() {
  import -window "$browser" "$work/browser-now.png"
  convert "$work/browser-now.png" -crop "$1" +repage -colorspace gray -threshold 50% -negate \
    -format '%[fx:round(mean*w*h)]' info:
}
shows_text() { (($(text_pixels "$1") > 20)); }
# Client rectangles: the status bar's second field, the offline note.
status_where=500x14+210+642
offline_note=370x16+400+602

open_browser() {
  # Tools button (client 290,260 70 x 40), then the first menu item.
  xdotool mousemove --sync $((main_x + 325)) $((main_y + 280)) click 1
  sleep 0.4
  xdotool key Down Return
  browser=$(wait_for_window '^Skin Database$') ||
    { echo "the browser window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$browser")"
  bx=$X by=$Y
}
open_browser
# The catalogue (half a second of the server's silence) and the first page's
# 20 screenshots.
first_page_cached() { (($(ls "$cache" 2>/dev/null | grep -c '\.png$') >= 20)); }
poll 20 first_page_cached || { echo "the first page's screenshots did not arrive" >&2; exit 1; }
sleep 0.5
shot browser.png
if shows_text "$offline_note"; then echo "online, the browser says it is offline" >&2; exit 1; fi

# Double-click the first icon: the list starts at client (130, 10); its
# grid cells are 180 x 280.
xdotool mousemove --sync $((bx + 130 + 90)) $((by + 10 + 120)) click --repeat 2 --delay 80 1
first="$work/skins/skin$(printf '%0*d' ${#count} 1)"
installed() { [[ -f "$skins/Skin $(printf '%0*d' ${#count} "$1") & Co/skin.xml" ]]; }
poll 20 installed 1 || { echo "double-clicking the first skin installed nothing in $skins" >&2; exit 1; }
render_expected "$work/expected.png" --skin "$first" --view 1 --screenshot-mode off --clock 00:00:00
wid=$main
main_window_position
wait_for_preview "$work/expected.png" 20 installed >/dev/null ||
  { echo "after the install the preview does not show the skin's own rendering" >&2; cat "$work/program.log" >&2; exit 1; }
poll 10 shows_text "$status_where" ||
  { echo "the status bar does not say where the skin went" >&2; exit 1; }
shot installed.png

# The second skin with "Install" (client 800,600 90 x 20): a skin file is
# loaded now, so "Load Skin"'s question comes first; Return answers Yes.
# The install brought the main window to the front, over the browser.
xdotool windowraise "$browser"
sleep 0.3
xdotool mousemove --sync $((bx + 130 + 180 + 90)) $((by + 10 + 120)) click 1
sleep 0.3
xdotool mousemove --sync $((bx + 845)) $((by + 610)) click 1
wait_for_window '^Question$' >/dev/null ||
  { echo "Install asked nothing before replacing the loaded skin" >&2; exit 1; }
xdotool key Return
poll 20 installed 2 || { echo "Install installed nothing" >&2; exit 1; }
render_expected "$work/expected2.png" --skin "$work/skins/skin$(printf '%0*d' ${#count} 2)" \
  --view 1 --screenshot-mode off --clock 00:00:00
wait_for_preview "$work/expected2.png" 20 installed-second >/dev/null ||
  { echo "after Install the preview does not show the second skin" >&2; exit 1; }

# Offline: the server gone, the window opened again shows the cached list
# and the note. Escape closes the window the pointer has focused (the
# install brought the main window to the front once more).
kill "$server_pid"
closed() { ! xdotool search --onlyvisible --name '^Skin Database$' >/dev/null 2>&1; }
for _ in 1 2 3; do
  xdotool windowraise "$browser"
  xdotool mousemove --sync $((bx + 60)) $((by + 300)) click 1
  xdotool key Escape
  poll 3 closed && break
done
closed || { echo "Escape did not close the browser" >&2; exit 1; }
open_browser
poll 20 shows_text "$offline_note" ||
  { echo "offline, the browser does not say its list is the cached one" >&2; exit 1; }
sleep 0.5
shot offline.png

# The smallest size still shows the lists and the paging panel.
if [[ -n "$shots" ]]; then
  xdotool windowraise "$browser" windowsize --sync "$browser" 720 400 || true
  sleep 0.5
  shot smallest.png
fi
echo "the installed skins show in the preview, where they went is said, and the cached list is marked"
