#!/usr/bin/env bash
# The programs named, and with --all-in FOLDER every program and shared
# library built in FOLDER, load no Qt library: the dynamic loader's list of
# each (ldd) is read for libQt.
#   links_no_qt.sh [--all-in FOLDER] FILE...
set -euo pipefail
files=()
if [[ "${1:-}" == "--all-in" ]]; then
  while IFS= read -r -d '' f; do
    # ELF files only: scripts and data in the build folder are skipped.
    [[ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" == '177ELF' ]] && files+=("$f")
  done < <(find "$2" -type f \( -perm -u+x -o -name '*.so' \) -not -path '*/CMakeFiles/*' -print0)
  shift 2
fi
files+=("$@")
[[ ${#files[@]} -gt 0 ]] || { echo "no programs to look at" >&2; exit 1; }
bad=0
for f in "${files[@]}"; do
  libs=$(ldd "$f") || { echo "ldd cannot read $f" >&2; exit 1; }
  if grep -q 'libQt' <<<"$libs"; then
    echo "$f links Qt:" >&2
    grep 'libQt' <<<"$libs" >&2
    bad=1
  fi
done
[[ $bad -eq 0 ]] || exit 1
echo "${#files[@]} programs and libraries, none links Qt"
