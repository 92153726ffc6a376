#!/usr/bin/env bash
# A page of the web gallery, for the README: the built-in skin, the "New
# Skin" template and a dark copy of the built-in skin published with
# `tavrel-skindb build`, the built-in skin's page shown by headless Chromium
# straight from the folder. Usage:
#   gallery_picture.sh TAVREL_SKINDB DOC_PICTURES --write FILE
#   gallery_picture.sh TAVREL_SKINDB DOC_PICTURES --check FILE
# (the date the skin was published is not compared). Exit code 77 (skipped)
# without Chromium.
set -euo pipefail
skindb=$1 pictures=$2 mode=$3 file=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/compare_pictures.sh"
if ! command -v chromium >/dev/null; then
  echo "SKIP: chromium is not installed"
  exit 77
fi
work=$(mktemp -d)
finish() {
  local code=$?
  if [[ $code -eq 0 ]]; then rm -rf "$work"; else echo "kept for a look: $work" >&2; fi
}
trap finish EXIT

mkdir -p "$work/skins/Classic/halvek" "$work/skins/Classic/new-skin" "$work/skins/Night/halvek-night"
"$pictures" --export-builtin "$work/skins/Classic/halvek"
"$pictures" --export-template "$work/skins/Classic/new-skin"
"$pictures" --export-builtin "$work/skins/Night/halvek-night"
sed -i 's/Halvek Skin/Halvek Night/; s/C8D1DB/2A3340/; s/28598A/B05020/' \
  "$work/skins/Night/halvek-night/skin.xml"
"$skindb" build "$work/skins" "$work/site" >"$work/build.log"
page=$(grep -l 'Halvek Skin' "$work/site/skin/"*.html | head -1)
HOME=$work chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
  --window-size=1000,900 --screenshot="$work/gallery.png" "file://$page" >"$work/chromium.log" 2>&1

case $mode in
  --write) cp "$work/gallery.png" "$file" ;;
  --check)
    # The line with the author and the date of publication.
    if ! same_enough "$work/gallery.png" "$file" "0,100 600,132"; then
      cp "$work/gallery.png" "$work/gallery-now.png"
      echo "tests/docs/regenerate_pictures.sh BUILD_DIR captures it again" >&2
      exit 1
    fi
    ;;
  *) echo "usage: gallery_picture.sh TAVREL_SKINDB DOC_PICTURES --write|--check FILE" >&2; exit 2 ;;
esac
