#!/usr/bin/env bash
# The Debian packages as a user gets them: lintian finds no error or warning
# in them, tavrel-skindb needs no Qt, `apt-get install ./….deb` installs
# both over an older version, the installed programs run from /usr/bin
# (tavrel --version and render, tavrel-skindb build), man finds their pages,
# dpkg's triggers register the launcher and the MIME type, and `apt-get
# purge` removes every file of theirs, the registrations too.
#   debian_packages.sh [PACKAGES_DIR]     (default build/packages)
# Installs into the running system (sudo when not root) and purges the
# packages again on every way out; refuses to start when either is already
# installed, so it never removes an install of someone else's.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
dir=$(cd "${1:-$root/build/packages}" && pwd)
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
fail() { echo "debian packages: $*" >&2; exit 1; }
installed() { [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == *" installed" ]]; }

debs=()
for p in tavrel tavrel-skindb; do
  found=("$dir/${p}_"*.deb)
  [[ -f "${found[0]}" && ${#found[@]} -eq 1 ]] || fail "want one ${p}_*.deb in $dir, found: ${found[*]}"
  debs+=("${found[0]}")
  ! installed "$p" || fail "$p is installed already; remove it first (apt-get purge $p)"
done

work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  local left=()
  for p in tavrel tavrel-skindb; do
    if installed "$p" || dpkg-query -W "$p" >/dev/null 2>&1; then left+=("$p"); fi
  done
  [[ ${#left[@]} -eq 0 ]] || "${as_root[@]}" apt-get purge -y -qq "${left[@]}" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Lintian: no errors and no warnings (its informational tags stay quiet).
lintian --fail-on error,warning "${debs[@]}" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian finds faults in the packages"
# The packages' control fields and the server's independence from Qt.
for deb in "${debs[@]}"; do
  for field in Maintainer Section Priority Description Depends; do
    [[ -n "$(dpkg-deb -f "$deb" "$field")" ]] || fail "$(basename "$deb") has no $field"
  done
done
version=$(dpkg-deb -f "${debs[0]}" Version)
[[ "$(dpkg-deb -f "${debs[1]}" Version)" == "$version" ]] || fail "the two packages differ in version"
grep -q "^project(tavrel VERSION $version " "$root/CMakeLists.txt" ||
  fail "the packages' version $version is not the project's"
if dpkg-deb -f "${debs[1]}" Depends | grep -qi 'qt'; then
  fail "tavrel-skindb depends on Qt: $(dpkg-deb -f "${debs[1]}" Depends)"
fi
dpkg-deb -f "${debs[0]}" Depends | grep -q 'libqt6widgets6' || fail "tavrel does not depend on Qt Widgets"

# Installed over an older version: the same packages, numbered VERSION~older
# (which sorts before VERSION), are installed first. apt reads local
# packages given by a path with a slash.
older=()
for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -R "$deb" "$work/$name"
  sed -i "s/^Version: .*/Version: $version~older/" "$work/$name/DEBIAN/control"
  dpkg-deb -b "$work/$name" "$work/${name}_older.deb" >/dev/null
  rm -rf "${work:?}/$name"
  older+=("$work/${name}_older.deb")
done
cp "${debs[@]}" "$work/"
for set in older current; do
  if [[ $set == older ]]; then list=("${older[@]}"); else
    list=("$work/$(basename "${debs[0]}")" "$work/$(basename "${debs[1]}")"); fi
  "${as_root[@]}" apt-get install -y -qq "${list[@]}" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install of the $set packages failed"; }
done
for p in tavrel tavrel-skindb; do
  [[ "$(dpkg-query -W -f='${Version}' "$p")" == "$version" ]] || fail "$p $version did not replace the older version"
done
dpkg -L tavrel tavrel-skindb | sort -u >"$work/files"

[[ "$(/usr/bin/tavrel --version)" == *"$version"* ]] || fail "tavrel --version does not say $version"
if ldd /usr/bin/tavrel-skindb | grep -qi 'libqt'; then fail "/usr/bin/tavrel-skindb links Qt"; fi
mkdir "$work/run"
(cd "$work/run" && env -i PATH=/usr/bin:/bin HOME="$work/run" /usr/bin/tavrel render --view 1 \
  --clock 12:00:00 -o "$work/view.png")
[[ "$(identify -format '%wx%h' "$work/view.png")" == "256x392" ]] || fail "tavrel render made no 256 x 392 view"

# shellcheck source=tests/e2e/skin_fixture.sh
source "$root/tests/e2e/skin_fixture.sh"
mkdir -p "$work/skins/Plain/one"
write_skin "$work/skins/Plain/one"
/usr/bin/tavrel-skindb build "$work/skins" "$work/out" >"$work/skindb.log" 2>&1 ||
  { cat "$work/skindb.log" >&2; fail "tavrel-skindb build failed"; }
grep -q 'E2E' "$work/out/skins.xml" || fail "the published catalogue does not list the skin"
[[ -n "$(find "$work/out/skinzip" -name '*.zip' -size +0)" ]] || fail "no skin archive was published"

for page in tavrel tavrel-gui tavrel-skindb; do
  [[ "$(man -w "$page")" == /usr/share/man/man1/* ]] || fail "man -w $page finds no installed page"
done
# The triggers of shared-mime-info and desktop-file-utils ran.
grep -qs '<glob pattern="skin.xml"' /usr/share/mime/application/x-vantiro-skin.xml ||
  fail "the MIME database does not know application/x-vantiro-skin"
grep -qsx 'application/x-vantiro-skin=tavrel.desktop;' /usr/share/applications/mimeinfo.cache ||
  fail "the desktop database does not tie skins to tavrel.desktop"
desktop-file-validate /usr/share/applications/tavrel.desktop
grep -qx 'Exec=/usr/bin/tavrel %f' /usr/share/applications/tavrel.desktop || fail "the launcher's Exec is not /usr/bin/tavrel"

"${as_root[@]}" apt-get purge -y -qq tavrel tavrel-skindb >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get purge failed"; }
for p in tavrel tavrel-skindb; do
  ! installed "$p" || fail "$p is still installed"
done
# Every file of theirs is gone; a folder they listed stays only while it
# belongs to another package too.
left=()
while IFS= read -r path; do
  [[ "$path" != "/." ]] || continue
  if [[ -L "$path" || -f "$path" ]]; then
    left+=("$path")
  elif [[ -d "$path" ]] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
    left+=("$path/")
  fi
done <"$work/files"
[[ ${#left[@]} -eq 0 ]] || fail "the purge left behind: ${left[*]}"
[[ ! -e /usr/share/mime/application/x-vantiro-skin.xml ]] || fail "the MIME type stays registered"
! grep -qs 'tavrel.desktop' /usr/share/applications/mimeinfo.cache || fail "the launcher stays registered"
echo "the Debian packages $version install, run and purge cleanly"
