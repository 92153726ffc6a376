#!/usr/bin/env bash
# tavrel render takes its font from the remembered fontconfig answer, and asks
# fontconfig again once the user's font configuration changes. The remembered
# answer is replaced by the bold face of the same family: text drawn from it
# looks different, so the picture shows which answer was used.
set -euo pipefail
tavrel=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
unset FONTCONFIG_FILE FONTCONFIG_PATH FONTCONFIG_SYSROOT
mkdir -p "$HOME"
cache=$XDG_CACHE_HOME/tavrel/font-matches
render() { "$tavrel" render --view 2 --clock 12:34:56 -o "$work/$1.png"; }
fail() { echo "$*" >&2; exit 1; }

render first
[[ -f $cache ]] || fail "no font-match cache was written at $cache"
render second
cmp -s "$work/first.png" "$work/second.png" || fail "a render from the cache differs"
[[ $(head -n1 "$cache") == "tavrel font matches 1" ]] || fail "unexpected cache header"

regular=$(awk -F'\t' 'NR > 2 && $1 == "Arial" && $2 == "0" { print $7 }' "$cache")
[[ -f $regular ]] || fail "the cache holds no answer for the regular face"
bold=$(dirname "$regular")/LiberationSans-Bold.ttf
[[ -f $bold ]] || fail "no $bold to stand in"
stamp=$(stat -L -c '%.9Y:%s:%i' "$bold")
awk -F'\t' -v OFS='\t' -v path="$bold" -v stamp="$stamp" \
  'NR > 2 && $1 == "Arial" && $2 == "0" { $6 = stamp; $7 = path } { print }' "$cache" >"$work/poisoned"
cat "$work/poisoned" >"$cache"
render remembered
cmp -s "$work/first.png" "$work/remembered.png" && fail "the remembered answer was not used"

# A new folder of user rules: fontconfig's answer may differ now.
mkdir -p "$XDG_CONFIG_HOME/fontconfig/conf.d"
render asked
cmp -s "$work/first.png" "$work/asked.png" || fail "fontconfig was not asked again"
grep -q "$bold" "$cache" && fail "the stale answer is still in the cache"
exit 0
