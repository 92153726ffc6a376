#!/usr/bin/env bash
# The zsh completions parse, register for their programs through compinit
# (their #compdef lines), load, and complete in a real zsh line editor:
# commands, render's view names and skin folders with spaces and quotes.
set -euo pipefail
completions=$(cd "$1" && pwd)
command -v zsh >/dev/null || { echo "zsh is not installed" >&2; exit 1; }
for f in _tavrel _tavrel-skindb; do zsh -n "$completions/$f"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/skins/blue sky" "$work/skins/it's \"quoted\""
touch "$work/skins/notes.txt"

# complete LINE: what the line editor makes of LINE after a Tab (the line,
# then " #END"), or nothing when zsh did not get that far.
complete_line() {
  HOME=$work ZDOTDIR=$work TERM=dumb timeout 60 zsh -f -c '
    fpath=("$1" $fpath)
    autoload -Uz compinit && compinit -u -D
    [[ $_comps[tavrel] == _tavrel && $_comps[tavrel-skindb] == _tavrel-skindb ]] ||
      { print -u2 "compinit did not register the completions"; exit 1 }
    autoload +X _tavrel _tavrel-skindb || exit 1
    zmodload zsh/zpty
    zpty -b z zsh -f -i
    local out
    zpty -w z "fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D; cd ${(q)2}"
    zpty -w z "zstyle \":completion:*\" list-prompt \"\"; unsetopt beep; PS1=READY\\>"
    zpty -r z out "*READY>*"  # the editor waits for a line
    zpty -w -n z "$3"$'\''\t'\''
    sleep 1                   # the completion runs
    zpty -w -n z $'\''\x05 #END\n'\''
    zpty -r z out "*#END*"
    zpty -d z
    print -r -- "$out"
  ' zsh "$completions" "$work/skins" "$1" 2>&1 | tr -d '\r' |
    sed -E 's/\x1b\[[0-9;?]*[A-Za-z]//g' | grep -a 'END' | tail -1 || true
}

status=0
expect() {
  local line=$1 want=$2 got
  got=$(complete_line "$line")
  if [[ "$got" != *"$want"* ]]; then
    printf 'completing "%s": got\n%s\nwanted a line with\n%s\n' "$line" "$got" "$want" >&2
    status=1
  fi
}
expect "tavrel ren" "tavrel render "
expect "tavrel render --view=comp" "tavrel render --view=composed "
expect "tavrel check blu" "tavrel check blue\\ sky/"
expect "tavrel check it" "tavrel check it\\'s\\ \\\"quoted\\\"/"
expect "tavrel-skindb se" "tavrel-skindb serve "
expect "tavrel-skindb build --allow-e" "tavrel-skindb build --allow-errors "
expect "tavrel-skindb build --allow-i" "tavrel-skindb build --allow-inexact-font "
[[ $status -eq 0 ]] && echo "the zsh completions load and complete commands, views and folders"
exit $status
