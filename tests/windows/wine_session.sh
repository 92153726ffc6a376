# Sourced by the Windows tests: runs Windows programs under Wine in a prefix
# of the test's own (WINEPREFIX when set, else one below TMPDIR that the test
# removes), without Wine's debug chatter. win_path turns a Linux path into
# the Z: drive path Windows programs see.
wine_loader=${WINE:-}
if [[ -z "$wine_loader" ]]; then
  for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [[ -n "$candidate" && -x "$candidate" ]]; then wine_loader=$candidate; break; fi
  done
fi
if [[ -z "$wine_loader" ]]; then
  echo "SKIP: Wine is not installed (scripts/setup windows)"
  exit 77
fi
# No Mono or Gecko installers, and no winemenubuilder: it would copy the
# prefix's Start-menu entries into the real desktop's menus (~/.local/share).
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [[ -z "${WINEPREFIX:-}" ]]; then
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-wine.XXXXXX")
  export WINEPREFIX
  own_prefix=1
fi
wine_run() { "$wine_loader" "$@"; }
win_path() { printf 'Z:%s' "${1//\//\\}"; }
wine_done() {
  "${wine_loader%/*}/wineserver" -k 2>/dev/null || wineserver -k 2>/dev/null || true
  if [[ "${own_prefix:-0}" == 1 ]]; then rm -rf "$WINEPREFIX"; fi
}
