#!/usr/bin/env bash
# The bash completions, sourced as bash-completion loads them and called as
# bash calls them (COMP_WORDS, COMP_CWORD, COMP_LINE, COMP_POINT): commands,
# options, view names, and files and folders (names with spaces and quotes)
# where a path goes: every name one entry, whatever it holds (blanks,
# quotes, a newline, a "*"). Each file is sourced alone, as bash-completion
# loads it when only its package is installed.
set -euo pipefail
completions=$(cd "$1" && pwd)
bash_completion=/usr/share/bash-completion/bash_completion
[[ -f $bash_completion ]] || { echo "bash-completion is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/skins/blue sky" "$work/skins/it's \"quoted\"" "$work/skins/other"
touch "$work/skins/blue sky/skin.xml" "$work/skins/notes.txt" "$work/skins/shot.png"
# Names that a word-split or globbed list of names breaks.
mkdir -p "$work/odd/two"$'\n'"lines" "$work/odd/*"
touch "$work/odd/*.png" "$work/odd/a b.png" "$work/odd/new"$'\n'"line.png" "$work/odd/x.txt"

# expect WANT FUNCTION WORD...: completing the last WORD (the cursor at its
# end; words as bash splits the line, quotes and backslashes kept, "=" a word
# of its own) gives WANT, the completions one per line, sorted (a newline in
# one written \n).
status=0
expect() {
  local want=$1 function=$2 got file=tavrel
  shift 2
  [[ $function == _tavrel_skindb ]] && file=tavrel-skindb
  got=$(
    cd "${folder:-$work/skins}"
    set +eu
    source "$bash_completion"
    source "$completions/$file"
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_LINE=${COMP_LINE//" = "/=}
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function"
    # One line per entry, a newline inside one shown as \n.
    if [[ ${#COMPREPLY[@]} -gt 0 ]]; then printf "%s\n" "${COMPREPLY[@]//$'\n'/\\n}" | sort; fi
  )
  if [[ "$got" != "$want" ]]; then
    printf 'completing "%s": got\n%s\nwanted\n%s\n' "$*" "$got" "$want" >&2
    status=1
  fi
}
nl=$'\n'

expect "render" _tavrel tavrel re
expect "--no-watch" _tavrel tavrel --no
expect "1${nl}2${nl}3${nl}4${nl}5${nl}6${nl}all${nl}composed" _tavrel tavrel render --view ""
expect "composed" _tavrel tavrel render --view c
expect "all" _tavrel tavrel render --view = a
expect "--screenshot-mode${nl}--scroll" _tavrel tavrel render --sc
expect "shot.png" _tavrel tavrel render -o s
expect "--convert${nl}--help${nl}--json${nl}--skindb" _tavrel tavrel check --
expect "--help${nl}install${nl}list" _tavrel tavrel skins ""
expect "--cache${nl}--category${nl}--help${nl}--skindb" _tavrel tavrel skins list --
# Skin folders (and skin.xml files) where a skin goes, never other files.
expect "blue sky${nl}it's \"quoted\"${nl}other" _tavrel tavrel render --skin ""
expect "blue sky" _tavrel tavrel check bl
expect "blue sky" _tavrel tavrel check 'blue\ s'
expect "blue sky" _tavrel tavrel check "'blue s"
expect "it's \"quoted\"" _tavrel tavrel check "it\\'s"
expect "it's \"quoted\"" _tavrel tavrel check "\"it's \\\"q"
expect "blue sky/skin.xml" _tavrel tavrel check 'blue\ sky/'
expect "other" _tavrel tavrel skins list --cache o

# The odd names: each offered once and whole; no folder's name is split.
folder=$work/odd expect "*${nl}*.png${nl}a b.png${nl}new\\nline.png${nl}two\\nlines" _tavrel tavrel render -o ""
folder=$work/odd expect "*${nl}*.png" _tavrel tavrel render -o '\*'
folder=$work/odd expect "new\\nline.png" _tavrel tavrel render -o "'new"
folder=$work/odd expect "*${nl}two\\nlines" _tavrel tavrel render --skin ""
folder=$work/odd expect "*${nl}two\\nlines" _tavrel_skindb tavrel-skindb build ""
folder=$work/odd expect "two\\nlines" _tavrel_skindb tavrel-skindb serve t
# A path from the home folder is looked up there and offered as typed.
HOME=$work/skins expect "~/blue sky" _tavrel tavrel check '~/bl'

expect "--help${nl}build${nl}serve" _tavrel_skindb tavrel-skindb ""
expect "--allow-inexact-font${nl}--host${nl}--path${nl}--port${nl}--previews" _tavrel_skindb tavrel-skindb serve --
expect "--allow-errors${nl}--allow-inexact-font${nl}--no-gallery" _tavrel_skindb tavrel-skindb build --
expect "blue sky" _tavrel_skindb tavrel-skindb build b
expect "it's \"quoted\"" _tavrel_skindb tavrel-skindb build other "'it"
expect "" _tavrel_skindb tavrel-skindb build other other ""
expect "other" _tavrel_skindb tavrel-skindb serve --port 8080 o

[[ $status -eq 0 ]] && echo "the bash completions complete commands, options, views and paths"
exit $status
