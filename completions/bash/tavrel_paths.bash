# Path helpers shared by the completions of tavrel and tavrel-skindb. Each
# installed completion file holds a copy (the build puts it in place of its
# include line), since either package may be installed without the other.

# _tavrel_dequote WORD VAR: sets VAR to WORD as the shell will read it:
# backslashes and quotes taken away, an unclosed quote counted as closed.
# (Not eval: a word may hold $(...), which must not run.)
_tavrel_dequote() {
  local s=$1 out="" quote="" c next i
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    if [[ -z $quote ]]; then
      case $c in
        \\)
          ((i += 1))
          out+=${s:i:1}
          ;;
        \' | \") quote=$c ;;
        *) out+=$c ;;
      esac
    elif [[ $quote == "'" ]]; then
      if [[ $c == "'" ]]; then quote=""; else out+=$c; fi
    else
      case $c in
        \\)
          next=${s:i+1:1}
          if [[ $next == [\"\\\$\`] ]]; then
            out+=$next
            ((i++))
          else
            out+=$c
          fi
          ;;
        \") quote="" ;;
        *) out+=$c ;;
      esac
    fi
  done
  printf -v "$2" '%s' "$out"
}

# _tavrel_words WORDS: adds the WORDS that complete $cur. Read line by
# line, never split or globbed again.
_tavrel_words() {
  local word
  while IFS= read -r word; do COMPREPLY+=("$word"); done < <(compgen -W "$1" -- "$cur")
}

# Adds the folders that complete $cur and, unless the argument is -d, the
# files whose names match the argument (an extended glob such as
# '*.@(png|bmp|jpg)'). The names come from a glob of the typed path, not
# from compgen's output, so each is one entry whatever it holds (blanks,
# newlines, "*"); readline quotes them as it inserts them (-o filenames).
# A path that starts with "~/" is looked up in $HOME and offered as typed.
_tavrel_paths() {
  local path name tilde="" restore
  _tavrel_dequote "$cur" path
  compopt -o filenames 2>/dev/null
  # shellcheck disable=SC2088 # the typed text, not an expansion
  if [[ $path == "~" || $path == "~/"* ]]; then
    tilde="~"
    path=$HOME${path:1}
  fi
  restore=$(shopt -p nullglob dotglob failglob nocaseglob extglob)
  shopt -s nullglob extglob
  shopt -u dotglob failglob nocaseglob
  local -a names=("$path"*)
  for name in "${names[@]}"; do
    # shellcheck disable=SC2053 # the argument is a pattern
    if [[ -d $name ]] || [[ $1 != -d && -f $name && ${name##*/} == $1 ]]; then
      [[ -n $tilde ]] && name="~${name#"$HOME"}"
      COMPREPLY+=("$name")
    fi
  done
  eval "$restore"
}

