#!/usr/bin/env bash
# Draws every picture of the documentation again into docs/pictures/, after a
# change of what the program draws or shows that is meant:
#   tests/docs/regenerate_pictures.sh [BUILD_DIR]   (default build/release)
# The built-in skin's pictures come from tavrel_doc_pictures; the windows are
# captured under Xvfb with openbox, the gallery page in headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
out=$root/docs/pictures
"$build/tests/docs/tavrel_doc_pictures" --write "$out"
bash "$root/tests/docs/window_pictures.sh" "$build/src/tavrel" "$build/tests/docs/tavrel_doc_pictures" \
  --write "$out"
bash "$root/tests/docs/gallery_picture.sh" "$build/server/tavrel-skindb" \
  "$build/tests/docs/tavrel_doc_pictures" --write "$out/gallery.png"
echo "docs/pictures/ drawn again; git diff --stat docs/pictures shows what changed"
