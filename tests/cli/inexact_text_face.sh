#!/usr/bin/env bash
# A face other than Arial or Liberation Sans is never used silently. Under a
# fontconfig configuration that hides both (the system's, with those
# families rejected), `tavrel render` and `tavrel check` print one warning
# line and still work, the window program says so as it starts, and
# `tavrel-skindb build` and `serve --previews` refuse to draw unless
# --allow-inexact-font is given. Under the system's own configuration none
# of them says a word about the face.
#   inexact_text_face.sh TAVREL TAVREL_SKINDB [TAVREL_GUI]
set -euo pipefail
tavrel=$1
skindb=$2
gui=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
unset FONTCONFIG_FILE FONTCONFIG_PATH FONTCONFIG_SYSROOT
mkdir -p "$HOME"
fail() { echo "inexact text face: $*" >&2; exit 1; }

cat >"$work/hidden.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <cachedir>$work/fontconfig-cache</cachedir>
  <selectfont><rejectfont>
    <pattern><patelt name="family"><string>Liberation Sans</string></patelt></pattern>
    <pattern><patelt name="family"><string>Arial</string></patelt></pattern>
  </rejectfont></selectfont>
</fontconfig>
CONF
hidden() { FONTCONFIG_FILE=$work/hidden.conf "$@"; }

# shellcheck source=tests/e2e/skin_fixture.sh
source "$here/../e2e/skin_fixture.sh"
mkdir -p "$work/skins/Plain/one"
write_skin "$work/skins/Plain/one"

# warned WHO LOG: the log holds exactly one line about the face, WHO's warning.
warned() {
  local lines
  lines=$(grep -c 'not in Arial or Liberation Sans' "$2" || true)
  [[ $lines == 1 ]] || fail "$1: $lines lines about the face, not one: $(cat "$2")"
  grep -q "^$1: warning: texts are drawn in .*fonts-liberation2" "$2" ||
    fail "$1: the face is not named in a warning: $(cat "$2")"
}
silent() { ! grep -q 'Liberation' "$2" || fail "$1 speaks of the face with it installed: $(cat "$2")"; }

# render and check: a warning, and the work done.
hidden "$tavrel" render --view composed -o "$work/inexact.png" 2>"$work/render.log" ||
  fail "tavrel render failed: $(cat "$work/render.log")"
warned "tavrel render" "$work/render.log"
"$tavrel" render --view composed -o "$work/exact.png" 2>"$work/render-exact.log"
silent "tavrel render" "$work/render-exact.log"
# The warning is about something real: the pictures differ.
! cmp -s "$work/inexact.png" "$work/exact.png" || fail "the hidden faces were used all the same"
hidden "$tavrel" check "$work/skins/Plain/one" >"$work/check.out" 2>"$work/check.log" ||
  fail "tavrel check failed: $(cat "$work/check.log")"
warned "tavrel check" "$work/check.log"
"$tavrel" check "$work/skins/Plain/one" >/dev/null 2>"$work/check-exact.log"
silent "tavrel check" "$work/check-exact.log"

# build: refused and nothing written, unless allowed.
if hidden "$skindb" build "$work/skins" "$work/refused" >"$work/build.out" 2>"$work/build.log"; then
  fail "tavrel-skindb build drew with the hidden faces"
fi
grep -q '^tavrel-skindb build: error: texts are drawn in .*--allow-inexact-font$' "$work/build.log" ||
  fail "the build's refusal does not say why: $(cat "$work/build.log")"
[[ ! -e "$work/refused/skins.xml" ]] || fail "the refused build published a catalogue"
hidden "$skindb" build --allow-inexact-font "$work/skins" "$work/allowed" >"$work/build.out" \
  2>"$work/build.log" || fail "the allowed build failed: $(cat "$work/build.log")"
warned "tavrel-skindb build" "$work/build.log"
grep -q 'E2E' "$work/allowed/skins.xml" || fail "the allowed build published nothing"

# serve --previews: refused at start; allowed, it answers. Serving files
# alone draws nothing and is never refused.
if hidden timeout 10 "$skindb" serve --previews --port 0 "$work/allowed" >"$work/serve.out" \
    2>"$work/serve.log"; then
  fail "the preview service started with the hidden faces"
fi
grep -q '^tavrel-skindb serve: error: texts are drawn in .*--allow-inexact-font$' "$work/serve.log" ||
  fail "the preview service's refusal does not say why: $(cat "$work/serve.log")"
# serve_answers LOG ARGS...: starts the server, waits for its port, asks for
# the catalogue; stops it again.
serve_answers() {
  local log=$1 port="" i
  shift
  # Started directly (not through a function, whose subshell would be the
  # job), so that the pid kept is the server's.
  FONTCONFIG_FILE=$work/hidden.conf "$skindb" serve --port 0 "$@" "$work/allowed" >"$log" 2>&1 &
  pids+=($!)
  for ((i = 0; i < 100; i++)); do
    port=$(grep -oE '127\.0\.0\.1:[0-9]+' "$log" | head -n1 | cut -d: -f2 || true)
    [[ -n $port ]] && break
    sleep 0.1
  done
  [[ -n $port ]] || fail "the server printed no port: $(cat "$log")"
  exec {fd}<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /vantiro/skins.xml HTTP/1.0\r\n\r\n' >&"$fd"
  grep -q 'E2E' <&"$fd" || fail "the server does not answer with the catalogue"
  exec {fd}>&-
  kill "${pids[-1]}"
}
serve_answers "$work/serve-files.log"
! grep -q 'Liberation' "$work/serve-files.log" || fail "serving files warns about the face"
serve_answers "$work/serve-previews.log" --previews --allow-inexact-font
warned "tavrel-skindb serve" "$work/serve-previews.log"

# The window program: the warning as it starts (the status bar shows the
# same text; the window stays open).
if [[ -n $gui ]]; then
  QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE=$work/hidden.conf "$gui" --no-watch >"$work/gui.log" 2>&1 &
  pids+=($!)
  for ((i = 0; i < 100; i++)); do
    grep -q 'not in Arial' "$work/gui.log" && break
    sleep 0.1
  done
  warned "tavrel" "$work/gui.log"
fi
echo "a face other than Arial or Liberation Sans is said, and refused for publishing"
