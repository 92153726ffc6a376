#!/usr/bin/env bash
# Requesters start where the user was, also in the next run: under Xvfb with
# a window manager, the screenshot requester first starts in the home folder
# (the built-in skin has no folder; never the program's folder), a folder
# chosen there is where it starts after a restart, the main window comes
# back to where it was moved, and a zoom too large for the screen is lowered. A name that exists is asked about before it is
# replaced. A remembered folder that went away falls back to the home folder;
# a damaged settings file neither stops the start nor is lost.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
e2e_work remember

bin="$work/bin"
mkdir -p "$bin" "$work/home" "$work/shots"
cp "$1" "$(dirname "$1")/tavrel-gui" "$bin/"
export HOME="$work/home"
conf="$work/config/tavrel/tavrel.conf"

start_xvfb
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  e2e_pids+=($!)
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  poll 10 wm_ready || { echo "openbox did not start" >&2; exit 1; }
fi

fail() {
  echo "$1" >&2
  import -window root "$work/failed.png" || true
  exit 1
}

# Ctrl+P in the main window, then NAME typed over the requester's proposal
# and Return; waits for FILE to appear.
screenshot_as() {
  local name=$1 file=$2
  xdotool windowactivate --sync "$wid" key ctrl+p
  wait_for_window '^Save Screenshot as$' >/dev/null || fail "the screenshot requester did not open"
  sleep 0.3
  import -window root "$work/requester-$(basename "$file").png"
  xdotool key ctrl+a type --delay 5 "$name"
  xdotool key Return
  poll 10 test -s "$file" || fail "\"$name\" typed into the requester did not write $file"
}

quit_program() {
  xdotool windowactivate --sync "$wid" key ctrl+q
  poll 10 bash -c "! kill -0 $tavrel_pid 2>/dev/null" || fail "the program did not end on Ctrl+Q"
}

client_position() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "$X,$Y"
}

# First run: home, then a folder of the user's choosing.
start_program "$bin/tavrel"
screenshot_as first "$work/home/first.png"
[[ ! -e "$bin/first.png" ]] || fail "the screenshot landed in the program's folder"
screenshot_as "$work/shots/second.png" "$work/shots/second.png"
xdotool windowmove --sync "$wid" 150 90
sleep 0.5
moved=$(client_position)
quit_program
grep -qx "screenshots=$work/shots/" "$conf" || fail "the chosen folder was not kept: $(cat "$conf")"

# Second run: the requester starts in that folder, the window where it was.
# A zoom kept from a larger screen starts as the largest that fits this one
# (x1 here: x2 is 884 pixels high), and stays kept for the larger screen.
sed -i 's/^zoom=.*/zoom=4/' "$conf"
start_program "$bin/tavrel"
[[ "$(client_position)" == "$moved" ]] ||
  fail "the main window opened at $(client_position), not where it was left ($moved)"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[[ "$WIDTH" == 383 ]] || fail "a zoom that does not fit the screen was taken: the window is $WIDTH wide"
grep -qx 'zoom=4' "$conf" || fail "the zoom kept for a larger screen was lost: $(cat "$conf")"
screenshot_as third "$work/shots/third.png"
# Choosing an existing file asks first; Escape keeps the file.
before=$(md5sum <"$work/shots/third.png")
touch -d '2000-01-01' "$work/shots/third.png"
xdotool windowactivate --sync "$wid" key ctrl+p
wait_for_window '^Save Screenshot as$' >/dev/null || fail "the screenshot requester did not open"
sleep 0.3
xdotool key ctrl+a type --delay 5 third.png
xdotool key Return
poll 10 bash -c "[[ \$(xdotool search --onlyvisible --name '^Save Screenshot as\$' | wc -l) -ge 2 ]]" ||
  fail "replacing third.png was not asked about"
import -window root "$work/replace-question.png"
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 0.5
[[ "$(stat -c %Y "$work/shots/third.png")" == "$(date -d '2000-01-01' +%s)" ]] ||
  fail "third.png was replaced although the question was answered No"
[[ "$(md5sum <"$work/shots/third.png")" == "$before" ]] || fail "third.png changed"
quit_program

# The folder went away: the requester falls back to the home folder.
rm -rf "$work/shots"
start_program "$bin/tavrel"
screenshot_as fourth "$work/home/fourth.png"
quit_program

# A settings file that does not parse (a section never closed): the program
# starts without it, and the file is kept aside.
printf '[view\nzoom=2\n\xff\xfe\n' >"$conf"
cp "$conf" "$work/damaged"
start_program "$bin/tavrel"
poll 10 test -f "$conf.damaged" || fail "the damaged settings file was not kept aside"
cmp -s "$conf.damaged" "$work/damaged" || fail "the damaged settings file changed"
grep -q '^zoom=1$' "$conf" || fail "no new settings were written: $(cat "$conf")"
quit_program
echo "requesters start in the folder chosen last, across runs; the window keeps its place"
