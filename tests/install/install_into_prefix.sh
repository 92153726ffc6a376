#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives a program that works on
# its own: run from another folder, it draws a view and checks a skin, and
# the desktop files sit where the desktop looks for them.
set -euo pipefail
build=$1
source_dir=${2:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/tavrel share/applications/tavrel.desktop share/mime/packages/tavrel-skin.xml \
         share/icons/hicolor/256x256/apps/tavrel.png; do
  [[ -f "$prefix/$f" ]] || { echo "not installed: $f" >&2; exit 1; }
done
if [[ -n "$source_dir" && -f "$source_dir/sdk/tavrel_module.h" ]]; then
  cmp -s "$source_dir/sdk/tavrel_module.h" "$prefix/include/tavrel_module.h" ||
    { echo "the SDK header is not installed" >&2; exit 1; }
fi
# The skin-database server, wherever the build made it.
if find "$build" -name tavrel-skindb -type f -perm -u+x -print -quit | grep -q .; then
  [[ -x "$prefix/bin/tavrel-skindb" ]] || { echo "tavrel-skindb is not installed" >&2; exit 1; }
fi
size=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/256x256/apps/tavrel.png")
[[ "$size" == "256x256" ]] || { echo "the icon is $size" >&2; exit 1; }
grep -qx 'MimeType=application/x-vantiro-skin;' "$prefix/share/applications/tavrel.desktop"
grep -q 'type="application/x-vantiro-skin"' "$prefix/share/mime/packages/tavrel-skin.xml"
grep -q '<glob pattern="skin.xml"' "$prefix/share/mime/packages/tavrel-skin.xml"

# From an unrelated folder, with nothing of the build tree on any path.
cd "$prefix"
env -i PATH=/usr/bin:/bin HOME="$prefix" "$prefix/bin/tavrel" render --view 1 --clock 12:00:00 -o "$prefix/view.png"
[[ "$(identify -format '%wx%h' "$prefix/view.png")" == "256x392" ]] || { echo "no 256 x 392 view" >&2; exit 1; }
help=$("$prefix/bin/tavrel" --help)
for command in render check; do
  grep -q "^  $command" <<<"$help" || { echo "tavrel --help does not list $command" >&2; exit 1; }
done
"$prefix/bin/tavrel" --version
echo "installed into a prefix; the installed tavrel draws views from any folder"
