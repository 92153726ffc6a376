#!/usr/bin/env bash
# The manual pages describe the options `--help` lists, and no others: for
# each command, the options `--help` defines (an indented line that starts
# with the option) equal those the matching part of its man page defines
# (the term of a .TP item). Both pages also format without a warning.
set -euo pipefail
tavrel=$1
skindb=$2
man_dir=$3

# Options defined by a --help text, one per line, sorted.
help_options() {
  # An option line is indented a little; description lines that go on
  # under the descriptions' column (and may start with an option) are not.
  grep -E '^ {1,12}-' | sed -E 's/^ +//; s/  .*//' | grep -oE '(^|[ ,])--?[A-Za-z0-9][A-Za-z0-9-]*' |
    sed -E 's/^[ ,]//' | sort -u
}
# Options defined in one part of a man page: from the line that matches
# START (a .SH or .SS heading) to the next heading of either kind.
man_options() {
  local page=$1 start=$2
  awk -v start="$start" '
    /^\.S[HS] / { inside = index($0, start) == 1; next }
    inside && /^\.TP/ { term = 1; next }
    inside && term { print; term = 0 }' "$page" |
    sed 's/\\-/-/g; s/\\f[BIRP]//g' | grep -oE '(^|[ "])--?[A-Za-z0-9][A-Za-z0-9-]*' |
    sed -E 's/^[ "]//' | sort -u
}

status=0
compare() {
  local what=$1 from_help=$2 from_man=$3
  if [[ -z "$from_help" ]]; then
    echo "$what: --help defines no options (the extraction is broken)" >&2
    status=1
  fi
  if [[ "$from_help" != "$from_man" ]]; then
    echo "$what: --help and the man page define different options" >&2
    diff <(echo "$from_help") <(echo "$from_man") | sed -n 's/^</  only in --help:/p; s/^>/  only in the man page:/p' >&2
    status=1
  fi
}

compare "tavrel" "$("$tavrel" --help | help_options)" "$(man_options "$man_dir/tavrel.1" '.SH OPTIONS')"
for command in render check skins; do
  compare "tavrel $command" "$("$tavrel" "$command" --help | help_options)" \
    "$(man_options "$man_dir/tavrel.1" ".SS \"tavrel $command")"
done
compare "tavrel-skindb" "$("$skindb" --help | help_options)" \
  "$({ man_options "$man_dir/tavrel-skindb.1" '.SS "build'
       man_options "$man_dir/tavrel-skindb.1" '.SS "serve'; } | sort -u)"
for command in build serve; do
  # Each command's help is the program's whole usage text.
  cmp -s <("$skindb" --help) <("$skindb" "$command" --help) ||
    { echo "tavrel-skindb $command --help differs from --help: compare it on its own" >&2; status=1; }
done

for page in "$man_dir/tavrel.1" "$man_dir/tavrel-skindb.1"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || { echo "$page: $warnings" >&2; status=1; }
done
[[ $status -eq 0 ]] && echo "the man pages define the options --help lists, for every command"
exit $status
