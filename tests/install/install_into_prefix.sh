#!/usr/bin/env bash
# `cmake --install --strip` into a temporary prefix gives a program that
# works on its own: run from another folder, it draws a view and checks a
# skin; the desktop files, icons, man pages and completions sit where the
# desktop and the shells look for them, and the launcher starts the program
# with the install's bin/ off PATH. The uninstall target then removes it all.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=${2:-}
prefix=$(mktemp -d)
staging=$(mktemp -d)
trap 'rm -rf "$prefix" "$staging"' EXIT
cmake --install "$build" --prefix "$prefix" --strip >/dev/null

for f in bin/tavrel share/applications/tavrel.desktop share/mime/packages/tavrel-skin.xml \
         share/man/man1/tavrel.1 share/man/man1/tavrel-skindb.1 \
         share/bash-completion/completions/tavrel share/bash-completion/completions/tavrel-skindb \
         share/zsh/vendor-completions/_tavrel share/zsh/vendor-completions/_tavrel-skindb; do
  [[ -f "$prefix/$f" ]] || { echo "not installed: $f" >&2; exit 1; }
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tavrel.png
  [[ -f "$icon" ]] || { echo "no ${size} px icon" >&2; exit 1; }
  got=$(identify -format '%wx%h %A' "$icon")
  [[ "$got" == "${size}x${size} "[Bb]lend || "$got" == "${size}x${size} True" ]] ||
    { echo "the ${size} px icon is $got (wanted ${size}x${size} with alpha)" >&2; exit 1; }
done
# Stripped: no debugging sections are left in the programs.
for program in "$prefix"/bin/*; do
  if readelf -S "$program" | grep -q '\.debug_'; then
    echo "$program is not stripped" >&2
    exit 1
  fi
done
# The launcher is valid and names the installed program by its full path.
desktop-file-validate "$prefix/share/applications/tavrel.desktop"
grep -qx "Exec=$prefix/bin/tavrel %f" "$prefix/share/applications/tavrel.desktop" ||
  { echo "the launcher's Exec is not $prefix/bin/tavrel" >&2; exit 1; }
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/tavrel.desktop")
env -i PATH=/usr/bin:/bin HOME="$staging" ${exec_line% %f} --version >/dev/null ||
  { echo "the launcher's program does not start with bin/ off PATH" >&2; exit 1; }
for page in tavrel tavrel-skindb; do
  MANPATH="$prefix/share/man" man -w "$page" | grep -qx "$prefix/share/man/man1/$page.1" ||
    { echo "man does not find $page in the prefix" >&2; exit 1; }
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
env -i PATH=/usr/bin:/bin HOME="$staging/home" "$prefix/bin/tavrel" render --view 1 --clock 12:00:00 -o "$prefix/view.png"
[[ "$(identify -format '%wx%h' "$prefix/view.png")" == "256x392" ]] || { echo "no 256 x 392 view" >&2; exit 1; }
help=$("$prefix/bin/tavrel" --help)
for command in render check; do
  grep -q "^  $command" <<<"$help" || { echo "tavrel --help does not list $command" >&2; exit 1; }
done
"$prefix/bin/tavrel" --version
rm "$prefix/view.png"

# Uninstalled, only the prefix's empty top folders stay.
cmake --build "$build" --target uninstall >/dev/null
left=$(cd "$prefix" && find . -mindepth 1 \( -type d -empty -path './*' -prune -a -not -path './*/*' \) -o -print)
[[ -z "$left" ]] || { echo "the uninstall left behind:" >&2; echo "$left" >&2; exit 1; }

# Staged for a package (DESTDIR), the launcher names the final path, and
# the uninstall removes the staged files.
DESTDIR=$staging cmake --install "$build" --prefix /opt/tavrel >/dev/null
grep -qx "Exec=/opt/tavrel/bin/tavrel %f" "$staging/opt/tavrel/share/applications/tavrel.desktop" ||
  { echo "a staged launcher does not name /opt/tavrel/bin/tavrel" >&2; exit 1; }
DESTDIR=$staging cmake --build "$build" --target uninstall >/dev/null
left=$(cd "$staging/opt/tavrel" && find . -mindepth 1 \( -type d -empty -path './*' -prune -a -not -path './*/*' \) -o -print)
[[ -z "$left" ]] || { echo "the staged uninstall left behind:" >&2; echo "$left" >&2; exit 1; }
echo "installed into a prefix and removed again; the installed tavrel draws views from any folder"
