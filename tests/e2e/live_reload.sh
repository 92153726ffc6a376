#!/usr/bin/env bash
# A bitmap saved on disk while the program shows its skin appears in the
# preview without any click: start the program under Xvfb with a skin.xml
# beside it (the start-up skin), replace the top background the way image
# editors save (write a new file, rename it over the old one), and wait for
# the preview to equal `tavrel render` of the changed skin. Then a broken
# save: the preview keeps the last good skin.
set -euo pipefail
tavrel=$1
work=$(mktemp -d)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
source "$here/skin_fixture.sh"
trap 'xvfb_cleanup; rm -rf "$work"' EXIT

bin="$work/bin"
mkdir -p "$bin"
cp "$tavrel" "$(dirname "$tavrel")/tavrel-gui" "$bin/"
write_skin "$bin"
"$bin/tavrel" check "$bin"  # the fixture itself is a clean skin

start_xvfb
start_program "$bin/tavrel"
# The pointer rests on the frame beside the view buttons, outside every zone.
xdotool mousemove --sync $((X + 370)) $((Y + 240))

# The clock (right of the status line) differs by design: blank it.
mask=(-fill black -draw "rectangle 150,377 255,391")
preview() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "256x392+$((X + 10))+$((Y + 10))" +repage "${mask[@]}" "$1"
}
expected() {
  "$bin/tavrel" render --skin "$bin" --view 1 --screenshot-mode off --clock 00:00:00 -o "$work/render.png"
  convert "$work/render.png" "${mask[@]}" "$1"
}
differs() { [[ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != "0" ]]; }
# Waits until the preview equals FILE; prints the time it took.
wait_for() {
  local start=$(date +%s%N)
  for _ in $(seq 1 60); do
    preview "$work/now.png"
    if ! differs "$work/now.png" "$1"; then
      echo "$(( ($(date +%s%N) - start) / 1000000 ))"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

expected "$work/before.png"
wait_for "$work/before.png" >/dev/null || { echo "the start-up skin is not shown" >&2; exit 1; }

# Save a new top background as an image editor does.
convert -size 256x192 xc:'#C04020' -type TrueColor "BMP3:$bin/top.bmp.new"
mv "$bin/top.bmp.new" "$bin/top.bmp"
expected "$work/after.png"
differs "$work/before.png" "$work/after.png" || { echo "the fixture's change is invisible" >&2; exit 1; }
if ! ms=$(wait_for "$work/after.png"); then
  cp "$work/now.png" /tmp/tavrel-e2e-reload-preview.png
  echo "the preview did not show the changed bitmap (kept /tmp/tavrel-e2e-reload-preview.png)" >&2
  exit 1
fi
echo "the changed bitmap was shown after about $ms ms (screen grabs included)"

# A half-written save: the last good skin stays, no message box opens.
head -c 100 "$bin/bottom.bmp" >"$bin/bottom.bmp.part"
mv "$bin/bottom.bmp.part" "$bin/bottom.bmp"
sleep 0.8
preview "$work/now.png"
if differs "$work/now.png" "$work/after.png"; then
  echo "a broken save changed the preview" >&2
  exit 1
fi
if xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1; then
  echo "a broken save opened a message box" >&2
  exit 1
fi
echo "a broken save keeps the last good skin"
