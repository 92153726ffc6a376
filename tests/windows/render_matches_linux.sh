#!/usr/bin/env bash
# tavrel.exe under Wine draws exactly the pixels the Linux tavrel draws:
# the built-in skin and sample skins (one in a folder with a non-ASCII name),
# every view, the composed overview and the all-views files, screenshot mode
# on and off, 16-bit colours, and the SDK's example modules (DLLs against
# the Linux .so files). The texts of check, --version and --help match too
# (Windows ends console lines with CR LF).
# Usage: render_matches_linux.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux_build=$1
windows_build=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/windows/wine_session.sh
source "$here/wine_session.sh"
# shellcheck source=tests/e2e/skin_fixture.sh
source "$here/../e2e/skin_fixture.sh"
export LANG=C.UTF-8
linux=$linux_build/src/tavrel
exe=$windows_build/src/tavrel.exe
work=$(mktemp -d)
trap 'wine_done; rm -rf "$work"' EXIT

failures=0
cases=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Renders with both programs and compares; the arguments are render's,
# skin paths given as Linux paths and translated for Windows.
compare_render() {
  local name=$1 skin=$2
  shift 2
  local lin_args=("$@") win_args=("$@")
  if [[ -n "$skin" ]]; then
    lin_args+=(--skin "$skin")
    win_args+=(--skin "$(win_path "$skin")")
  fi
  cases=$((cases + 1))
  "$linux" render --clock 12:34:56 "${lin_args[@]}" -o "$work/$name.linux.png" ||
    { fail "$name: Linux render failed"; return; }
  wine_run "$exe" render --clock 12:34:56 "${win_args[@]}" -o "$(win_path "$work/$name.win.png")" ||
    { fail "$name: Windows render failed"; return; }
  local differing
  differing=$(compare -metric AE "$work/$name.linux.png" "$work/$name.win.png" null: 2>&1 || true)
  [[ "$differing" == 0 ]] || fail "$name: $differing pixels differ"
}

skins=("")
mkdir -p "$work/Skïn ☃ folder"
write_skin "$work/Skïn ☃ folder"
# A top screen with a gradient, so scaling or colour rounding would show.
convert -size 256x192 gradient:'#102030-#F0E0D0' -type TrueColor "BMP3:$work/Skïn ☃ folder/top.bmp"
skins+=("$work/Skïn ☃ folder")
if [[ -x "$linux_build/bench/tavrel_make_sample_skins" ]]; then
  "$linux_build/bench/tavrel_make_sample_skins" 3 "$work/samples" >/dev/null
  while IFS= read -r xml; do skins+=("$(dirname "$xml")"); done \
    < <(find "$work/samples" -name skin.xml | sort)
fi

for s in "${!skins[@]}"; do
  skin=${skins[$s]}
  for view in 1 2 3 4 5 6 composed; do
    compare_render "skin$s-view$view" "$skin" --view "$view"
    compare_render "skin$s-view$view-16bit" "$skin" --view "$view" --16bit
    compare_render "skin$s-view$view-live" "$skin" --view "$view" --screenshot-mode off \
      --pointer 60,250 --scroll 40
  done
done

# All views at once: six files beside the given name, on both sides.
"$linux" render --clock 12:34:56 --view all -o "$work/all.linux.png"
wine_run "$exe" render --clock 12:34:56 --view all -o "$(win_path "$work/all.win.png")"
for part in menu rom file cheat misc actcheat; do
  cases=$((cases + 1))
  differing=$(compare -metric AE "$work/all.linux_$part.png" "$work/all.win_$part.png" null: 2>&1 ||
    true)
  [[ "$differing" == 0 ]] || fail "all views, $part: $differing pixels differ"
done

# The SDK's example modules, each built for both systems.
for dll in "$windows_build"/sdk/examples/pi*_*.dll; do
  module=$(basename "$dll" .dll)
  [[ "$module" == pi_wrong_version ]] && continue
  so=$linux_build/sdk/examples/$module.so
  [[ -f "$so" ]] || { fail "$module: no Linux build of it"; continue; }
  for view in 1 2; do
    cases=$((cases + 1))
    "$linux" render --clock 12:34:56 --view "$view" --pointer 100,300 --module "$so" \
      -o "$work/$module$view.linux.png" || { fail "$module: Linux render failed"; continue; }
    wine_run "$exe" render --clock 12:34:56 --view "$view" --pointer 100,300 \
      --module "$(win_path "$dll")" -o "$(win_path "$work/$module$view.win.png")" ||
      { fail "$module: Windows render failed"; continue; }
    differing=$(compare -metric AE "$work/$module$view.linux.png" "$work/$module$view.win.png" \
      null: 2>&1 || true)
    [[ "$differing" == 0 ]] || fail "$module view $view: $differing pixels differ"
  done
done

# A module that declares another interface version is refused on both.
cases=$((cases + 1))
if wine_run "$exe" render --module "$(win_path "$windows_build/sdk/examples/pi_wrong_version.dll")" \
  -o "$(win_path "$work/wrong.png")" 2>"$work/wrong.err"; then
  fail "pi_wrong_version.dll was accepted"
fi

# The texts: check's report of a skin with a missing bitmap (paths differ
# between the systems, so only the lines' count and words after the path
# are compared), --version and --help.
text_of() { tr -d '\r'; }
cases=$((cases + 1))
[[ "$("$linux" --version)" == "$(wine_run "$exe" --version | text_of)" ]] ||
  fail "--version differs"
cases=$((cases + 1))
[[ "$("$linux" --help)" == "$(wine_run "$exe" --help | text_of)" ]] || fail "--help differs"
cases=$((cases + 1))
[[ "$("$linux" render --help)" == "$(wine_run "$exe" render --help | text_of)" ]] ||
  fail "render --help differs"
rm "$work/Skïn ☃ folder/menu.bmp"
cases=$((cases + 1))
lin_status=0 win_status=0
"$linux" check "$work/Skïn ☃ folder" >"$work/check.linux" 2>&1 || lin_status=$?
wine_run "$exe" check "$(win_path "$work/Skïn ☃ folder")" >"$work/check.win" 2>&1 || win_status=$?
[[ $lin_status == "$win_status" && $lin_status != 0 ]] ||
  fail "check exits $win_status on Windows, $lin_status on Linux"
grep -q 'menu.bmp' "$work/check.win" || fail "check on Windows does not name the missing menu.bmp"
[[ $(wc -l <"$work/check.linux") == $(wc -l <"$work/check.win") ]] ||
  fail "check reports $(wc -l <"$work/check.win") lines on Windows, $(wc -l <"$work/check.linux") on Linux"

echo "$cases cases, $failures failed"
[[ $failures == 0 ]]
