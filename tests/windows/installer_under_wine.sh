#!/usr/bin/env bash
# The installer under Wine, silently (/S), as a user without administrator
# rights: the program lands in %LOCALAPPDATA%\Programs\Tavrel with its fonts,
# the Start menu has its entry and the user's list of programs its
# uninstaller; the installed tavrel.exe renders what the Linux tavrel renders;
# the uninstaller leaves nothing of it behind (files, entry, registry keys).
# The portable ZIP holds the same files as the installed folder.
# Usage: installer_under_wine.sh LINUX_BUILD WINDOWS_FOLDER
set -euo pipefail
linux_build=$1
windows=$(cd "$2" && pwd)
linux_build=$(cd "$linux_build" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A prefix of its own always: the test looks at what the installer wrote.
unset WINEPREFIX
# shellcheck source=tests/windows/wine_session.sh
source "$here/wine_session.sh"
work=$(mktemp -d)
trap 'wine_done; rm -rf "$work"' EXIT
setup=$(ls "$windows"/tavrel-*-setup.exe)
portable=$(ls "$windows"/tavrel-*-windows.zip)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The prefix's user folders, as Wine maps them (C:\users\NAME\...).
wine_run cmd /c echo >/dev/null 2>&1 || true
"${wine_loader%/*}/wineserver" -w 2>/dev/null || true
profile=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)
installed="$profile/AppData/Local/Programs/Tavrel"
start_menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
before=$(cd "$WINEPREFIX" && find drive_c -path '*/temp' -prune -o -print | sort)
registry_before=$(grep -c 'Tavrel' "$WINEPREFIX/user.reg" || true)

wine_run "$setup" /S
"${wine_loader%/*}/wineserver" -w 2>/dev/null || true

for f in tavrel.exe fonts/LiberationSans-Regular.ttf fonts/LiberationSans-Bold.ttf \
  fonts/LICENSE-LiberationSans.txt sdk/tavrel_module.h uninstall.exe; do
  [[ -f "$installed/$f" ]] || fail "the installer did not write $f"
done
[[ -f "$start_menu/Tavrel.lnk" ]] || fail "no Start-menu entry"
grep -q 'Uninstall\\\\Tavrel' "$WINEPREFIX/user.reg" || fail "no entry in the user's programs"
if grep -q 'Uninstall\\\\Tavrel' "$WINEPREFIX/system.reg"; then
  fail "the installer wrote to the machine's registry"
fi

# The installed program renders as the Linux one does.
"$linux_build/src/tavrel" render --clock 01:02:03 --view composed -o "$work/linux.png"
wine_run "$installed/tavrel.exe" render --clock 01:02:03 --view composed \
  -o "$(win_path "$work/win.png")" || fail "the installed tavrel.exe does not render"
if [[ -f "$work/win.png" ]]; then
  differing=$(compare -metric AE "$work/linux.png" "$work/win.png" null: 2>&1 || true)
  [[ "$differing" == 0 ]] || fail "the installed program's render differs in $differing pixels"
fi

# The portable ZIP: the same files as the installed folder (less the
# uninstaller), byte for byte.
mkdir "$work/portable"
(cd "$work/portable" && unzip -q "$portable")
installed_list=$(cd "$installed" && find . -type f ! -name uninstall.exe | sort)
portable_list=$(cd "$work/portable" && find . -type f | sort)
[[ "$installed_list" == "$portable_list" ]] || fail "the ZIP and the installed folder differ"
while IFS= read -r f; do
  cmp -s "$installed/$f" "$work/portable/$f" || fail "$f differs between the ZIP and the install"
done <<<"$portable_list"

# The uninstaller runs from a copy of itself and ends at once; wineserver -w
# waits for the copy too.
wine_run "$installed/uninstall.exe" /S
"${wine_loader%/*}/wineserver" -w 2>/dev/null || true
[[ ! -e "$installed" ]] || fail "the uninstaller left $(cd "$installed" && find . | tr '\n' ' ')"
[[ ! -e "$start_menu/Tavrel.lnk" ]] || fail "the uninstaller left the Start-menu entry"
registry_after=$(grep -c 'Tavrel' "$WINEPREFIX/user.reg" || true)
[[ "$registry_after" == "$registry_before" ]] ||
  fail "the uninstaller left $((registry_after - registry_before)) registry lines naming Tavrel"
after=$(cd "$WINEPREFIX" && find drive_c -path '*/temp' -prune -o -print | sort)
left=$(comm -13 <(echo "$before") <(echo "$after") | grep -i tavrel || true)
[[ -z "$left" ]] || fail "left behind: $left"

[[ $failures == 0 ]] && echo "installer: installed, rendered, uninstalled without a trace"
[[ $failures == 0 ]]
