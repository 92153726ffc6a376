#!/usr/bin/env bash
# Publishes generated skins (one named as markup) with `tavrel-skindb build`,
# checks every gallery page (gallery_pages_check.py), serves the folder with
# `tavrel-skindb serve` on 127.0.0.1 and a free port, and drives headless
# Chromium through it (gallery_browser.py). Exit code 77 (skipped) only when
# Chromium, its driver or Selenium is missing.
# Usage: gallery_browser.sh TAVREL_SKINDB MAKE_SAMPLE_SKINS
set -euo pipefail
skindb=$1 make_skins=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Debian's python3-selenium belongs to Debian's Python, whatever else is first on PATH.
python=/usr/bin/python3
[[ -x $python ]] || python=python3
if ! command -v chromium >/dev/null || ! command -v chromedriver >/dev/null ||
   ! "$python" -c 'import selenium' 2>/dev/null; then
  echo "SKIP: chromium, chromium-driver or python3-selenium is not installed"
  exit 77
fi
work=$(mktemp -d)
server=
finish() {
  local code=$?
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  if [[ $code -eq 0 ]]; then rm -rf "$work"; else echo "kept for a look: $work"; fi
}
trap finish EXIT

"$make_skins" 45 "$work/skins" >/dev/null
hostile='<script>alert(1)</script>'
cp -r "$work/skins/Category 4/$(ls "$work/skins/Category 4" | head -1)" "$work/skins/Category 4/zz-hostile"
# A CDATA section: the skin loader's ampersand repair leaves no other way to a "<".
sed -i 's|<skin-name>[^<]*</skin-name>|<skin-name><![CDATA[<script>alert(1)</script>]]></skin-name>|' \
  "$work/skins/Category 4/zz-hostile/skin.xml"
"$skindb" build "$work/skins" "$work/out"
"$python" "$here/gallery_pages_check.py" "$work/out"

"$skindb" serve "$work/out" --port 0 --path /vantiro/ >"$work/serve.log" &
server=$!
for _ in $(seq 100); do
  port=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/serve.log" | head -1)
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n $port ]] || { echo "the server did not start"; cat "$work/serve.log"; exit 1; }
"$python" "$here/gallery_browser.py" --base "http://127.0.0.1:$port/vantiro/" --out "$work/out" \
  --shots "${GALLERY_SHOTS:-$work/shots}" --hostile-name "$hostile"
