#!/usr/bin/env bash
# A skin module in the real program: the program and a "pia_" module in one
# folder under Xvfb. The module is activated at start-up (window title), its
# preview after clicking its second view button equals `tavrel render
# --module` of that view, and Tools > Skin Module > Vantiro brings the
# built-in simulation back.
set -euo pipefail
tavrel=$1
module=$2
work=$(mktemp -d)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
trap 'xvfb_cleanup; rm -rf "$work"' EXIT

# The program looks for modules in its own folder only.
# The program is two executables that live side by side.
cp "$tavrel" "$(dirname "$tavrel")/tavrel-gui" "$work/"
cp "$module" "$work/pia_module.so"

start_xvfb
"$work/tavrel" >"$work/program.log" 2>&1 &
xvfb_pids+=($!)
wid=$(wait_for_window '^Tavrel - Captions Demo$') ||
  { echo "the module's window title did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"

# The second view button (client 290..359, 60..89).
xdotool mousemove --sync $((X + 325)) $((Y + 75)) click 1
sleep 0.6
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "256x392+$((X + 10))+$((Y + 10))" +repage "$work/preview.png"
"$work/tavrel" render --module "$work/pia_module.so" --view 2 -o "$work/expected.png"
diff=$(compare -metric AE "$work/preview.png" "$work/expected.png" null: 2>&1 || true)
if [[ "$diff" != "0" ]]; then
  echo "the module's preview differs from tavrel render --module in $diff pixels" >&2
  cp "$work/preview.png" /tmp/tavrel-e2e-module-preview.png
  cp "$work/expected.png" /tmp/tavrel-e2e-module-expected.png
  exit 1
fi

# Tools (client 290..359, 260..299) > Skin Module (last) > Vantiro (first).
xdotool mousemove --sync $((X + 325)) $((Y + 280)) click 1
sleep 0.4
xdotool key Up Right
sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do
  [[ "$(xdotool getwindowname "$wid")" == "Vantiro Tavrel" ]] && break
  sleep 0.1
done
[[ "$(xdotool getwindowname "$wid")" == "Vantiro Tavrel" ]] || { echo "switching back did not restore the title" >&2; exit 1; }
echo "module preview matches tavrel render --module; switching back restores the built-in simulation"
