#!/usr/bin/env bash
# The running program's preview equals `tavrel render` of the same view:
# start the program under Xvfb, click the "Rom View" button, grab the screen
# and compare the preview area with the headless drawing, clock excluded.
set -euo pipefail
tavrel=$1
work=$(mktemp -d)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
trap 'xvfb_cleanup; rm -rf "$work"' EXIT

start_xvfb
start_program "$tavrel"
# Client coordinates of the "Rom View" button: x 290..359, y 60..89. The
# pointer stays on it, outside every zone of the simulated screens.
xdotool mousemove --sync $((X + 325)) $((Y + 75)) click 1
sleep 0.6
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "256x392+$((X + 10))+$((Y + 10))" +repage "$work/preview.png"
# Live drawing, as the window shows it (screenshot drawing is the default).
"$tavrel" render --view 2 --screenshot-mode off --clock 00:00:00 -o "$work/expected.png"

# The clock (right of the status line) differs by design: blank it in both.
mask=(-fill black -draw "rectangle 150,377 255,391")
convert "$work/preview.png" "${mask[@]}" "$work/a.png"
convert "$work/expected.png" "${mask[@]}" "$work/b.png"
diff=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
if [[ "$diff" != "0" ]]; then
  echo "preview differs from tavrel render --view 2 in $diff pixels" >&2
  cp "$work/preview.png" /tmp/tavrel-e2e-preview.png
  cp "$work/expected.png" /tmp/tavrel-e2e-expected.png
  echo "(kept as /tmp/tavrel-e2e-preview.png and /tmp/tavrel-e2e-expected.png)" >&2
  exit 1
fi
echo "preview matches tavrel render --view 2"
