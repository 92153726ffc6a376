#!/usr/bin/env bash
# A bitmap saved on disk while the program shows its skin appears in the
# preview without any click: start the program under Xvfb with a skin.xml
# beside it (the start-up skin), replace the top background the way image
# editors save (write a new file, rename it over the old one), and wait for
# the preview to equal `tavrel render` of the changed skin. Then a broken
# save: the preview keeps the last good skin.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
source "$here/preview_pictures.sh"
source "$here/skin_fixture.sh"
e2e_work reload

bin="$work/bin"
mkdir -p "$bin"
cp "$1" "$(dirname "$1")/tavrel-gui" "$bin/"
tavrel="$bin/tavrel"
write_skin "$bin"
"$tavrel" check "$bin" # the fixture itself is a clean skin

start_xvfb
start_program "$tavrel"
# The pointer rests on the frame beside the view buttons, outside every zone.
xdotool mousemove --sync $((main_x + 370)) $((main_y + 240))
expected() { render_expected "$1" --skin "$bin" --view 1 --screenshot-mode off --clock 00:00:00; }

expected "$work/before.png"
wait_for_preview "$work/before.png" 15 start-up >/dev/null

# Save a new top background as an image editor does.
convert -size 256x192 xc:'#C04020' -type TrueColor "BMP3:$bin/top.bmp.new"
mv "$bin/top.bmp.new" "$bin/top.bmp"
expected "$work/after.png"
! same_picture "$work/before.png" "$work/after.png" || { echo "the fixture's change is invisible" >&2; exit 1; }
ms=$(wait_for_preview "$work/after.png" 15 reload)
echo "the changed bitmap was shown after about $ms ms (screen grabs included)"

# A half-written save: the last good skin stays, no message box opens. What
# the program does not do has no moment to wait for: the preview is looked
# at once the reload would long have shown.
head -c 100 "$bin/bottom.bmp" >"$bin/bottom.bmp.part"
mv "$bin/bottom.bmp.part" "$bin/bottom.bmp"
sleep 1
grab_preview "$work/broken.png"
same_picture "$work/broken.png" "$work/after.png" || { echo "a broken save changed the preview" >&2; exit 1; }
if visible_window '^Error$' >/dev/null; then
  echo "a broken save opened a message box" >&2
  exit 1
fi
echo "a broken save keeps the last good skin"
