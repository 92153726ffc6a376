#!/usr/bin/env bash
# The skin database from tavrel.exe under Wine, against the real
# tavrel-skindb server of the Linux build on 127.0.0.1: `skins list` (the
# HTTP client over Winsock, the catalogue downloaded with WinHTTP into the
# cache) gives the Linux program's lines, and `skins install` unpacks a skin
# into a folder with a non-ASCII name, where tavrel.exe then renders it as
# the Linux program renders the same skin. A download from a server that is
# not there fails and says so.
# Usage: skin_database_under_wine.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
assets="$here/../../assets/default"
# shellcheck source=tests/windows/wine_session.sh
source "$here/wine_session.sh"
export LANG=C.UTF-8
exe=$windows_build/src/tavrel.exe
linux=$linux_build/src/tavrel
work=$(mktemp -d)
server_pid=
trap '[[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; wine_done; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir -p "$work/skins"
printf '[Blue and green]\n' >"$work/skins/categories.txt"
for i in 1 2 3; do
  d="$work/skins/skin$i"
  mkdir -p "$d"
  convert "$assets/top_bg.png" -alpha off -modulate 100,100,$((i * 40)) -type TrueColor BMP3:"$d/top_bg.bmp"
  for f in bottom_bg icons_menu scrollbar icons_cheat; do
    convert "$assets/$f.png" -alpha off -type TrueColor BMP3:"$d/$f.bmp"
  done
  cat >"$d/skin.xml" <<XML
<?xml version="1.0"?>

<skin><skin-name>Skin $i</skin-name><skin-author>Tester</skin-author><skin-version>1.$i</skin-version>
<top-bitmap file="top_bg.bmp" /><bottom-bitmap file="bottom_bg.bmp" /><menu-icon-bitmap file="icons_menu.bmp" transparent-colour="FF00FF" /><scrollbar-bitmap file="scrollbar.bmp" transparent-colour="FF00FF" /><cheat-icon-bitmap file="icons_cheat.bmp" transparent-colour="FF00FF" />
<window-fill colour="C8D1DB" /><button-fill colour="6984A5" /><window-border colour="606060" /><text-list colour="000000" /><text-window colour="000000" /><text-status colour="FFFFFF" /><selection colour="28598A" transparency="3" />
</skin>
XML
  echo "skin$i" >>"$work/skins/categories.txt"
done
"$linux_build/server/tavrel-skindb" build "$work/skins" "$work/out" >/dev/null
"$linux_build/server/tavrel-skindb" serve "$work/out" --port 0 --host 127.0.0.1 >"$work/serve.log" 2>&1 &
server_pid=$!
url=
for _ in $(seq 50); do
  url=$(grep -o 'http://127.0.0.1:[0-9]*/vantiro/' "$work/serve.log" || true)
  [[ -n "$url" ]] && break
  sleep 0.1
done
[[ -n "$url" ]] || { echo "tavrel-skindb serve did not start"; cat "$work/serve.log"; exit 1; }

strip_cr() { tr -d '\r'; }
for args in "skins list" "skins list --category 1"; do
  # shellcheck disable=SC2086
  want=$("$linux" $args --skindb "$url" --cache "$work/linux-cache")
  # shellcheck disable=SC2086
  got=$(wine_run "$exe" $args --skindb "$url" --cache "$(win_path "$work/win-cache")" | strip_cr) ||
    fail "tavrel.exe $args failed"
  [[ "$got" == "$want" ]] || fail "tavrel.exe $args printed '$got', not '$want'"
done
[[ -s "$work/win-cache/skins.xml" ]] || fail "the catalogue is not in the cache"

mkdir "$work/Ziel ä ☃"
# An unpack folder a killed install left a minute ago goes with the next
# install into that folder; the install's own is renamed into place.
mkdir "$work/Ziel ä ☃/.tavrel-unpack-Killed"
echo half >"$work/Ziel ä ☃/.tavrel-unpack-Killed/skin.xml"
touch -d '1 minute ago' "$work/Ziel ä ☃/.tavrel-unpack-Killed"
xml=$(wine_run "$exe" skins install 2 --to "$(win_path "$work/Ziel ä ☃")" --skindb "$url" \
  --cache "$(win_path "$work/win-cache")" | strip_cr) || fail "tavrel.exe skins install failed"
[[ -f "$work/Ziel ä ☃/Skin 2/skin.xml" ]] || fail "the skin was not unpacked (it printed '$xml')"
[[ "$xml" == "$(win_path "$work/Ziel ä ☃/Skin 2/skin.xml")" ]] ||
  fail "skins install printed '$xml'"
leftover=$(find "$work/Ziel ä ☃" -maxdepth 1 -name '.tavrel-unpack-*')
[[ -z "$leftover" ]] || fail "unpack folders were left: $leftover"
"$linux" render --clock 10:00:00 --view composed --skin "$work/skins/skin2" -o "$work/linux.png"
wine_run "$exe" render --clock 10:00:00 --view composed --skin "$(win_path "$work/Ziel ä ☃/Skin 2")" \
  -o "$(win_path "$work/win.png")" || fail "the installed skin does not render"
differing=$(compare -metric AE "$work/linux.png" "$work/win.png" null: 2>&1 || true)
[[ "$differing" == 0 ]] || fail "the installed skin renders $differing pixels differently"

# No server: the command fails, says why, and leaves no file behind.
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=
if wine_run "$exe" skins list --skindb "$url" --cache "$(win_path "$work/gone-cache")" \
  >"$work/gone.out" 2>"$work/gone.err"; then
  fail "skins list succeeded without a server"
fi
[[ -s "$work/gone.err" ]] || fail "skins list without a server said nothing"
leftover=$(find "$work/gone-cache" -type f 2>/dev/null | wc -l)
[[ "$leftover" == 0 ]] || fail "a failed list left $leftover files in the cache"

[[ $failures == 0 ]] && echo "skin database under Wine: list, install and render match Linux"
[[ $failures == 0 ]]
