#!/usr/bin/env bash
# The headless commands must not load the window toolkit, nor the libraries
# only downloads and archives need (they are loaded on first use): run them
# with the dynamic loader reporting every library it opens and look.
set -euo pipefail
tavrel=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
check() {
  local libs
  libs=$(LD_DEBUG=libs "$tavrel" "$@" 2>&1 >/dev/null | grep -o 'calling init: [^ ]*' || true)
  if [[ -z "$libs" ]]; then
    echo "no loader report for: tavrel $*" >&2
    exit 1
  fi
  if grep -Eqi 'libQt|libcurl|libzip|libcrypto' <<<"$libs"; then
    echo "tavrel $* loads libraries it does not use:" >&2
    grep -Ei 'libQt|libcurl|libzip|libcrypto' <<<"$libs" >&2
    exit 1
  fi
}
check --version
check --help
check render --view 1 --clock 12:00:00 -o "$out/view.png"
[[ -s "$out/view.png" ]] || { echo "render wrote no file" >&2; exit 1; }
echo "no Qt, libcurl or libzip loaded"
