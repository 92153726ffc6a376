#!/usr/bin/env bash
# Docks tie a window to its launcher by the window's class: the class the
# running program's main window has (WM_CLASS, its second string) is the
# launcher's StartupWMClass, and the launcher's file name is the program's
# desktop file name.
set -euo pipefail
tavrel=$1
launcher=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/xvfb_session.sh"
e2e_work window-class

start_xvfb
start_program "$tavrel"
wm_class=$(xprop -id "$wid" WM_CLASS)
# WM_CLASS(STRING) = "instance", "class"
class=$(sed -nE 's/^WM_CLASS\(STRING\) = "[^"]*", "([^"]*)"$/\1/p' <<<"$wm_class")
[[ -n "$class" ]] || { echo "the window has no class: $wm_class" >&2; exit 1; }
startup=$(sed -n 's/^StartupWMClass=//p' "$launcher")
[[ "$class" == "$startup" ]] ||
  { echo "the window's class is \"$class\", the launcher's StartupWMClass \"$startup\"" >&2; exit 1; }
[[ "$(basename "$launcher" .desktop)" == "$class" ]] ||
  { echo "the launcher $launcher is not named after the class \"$class\"" >&2; exit 1; }
echo "the window's class \"$class\" is the launcher's StartupWMClass"
