#!/usr/bin/env bash
# The Debian packages on a machine that has nothing of ours: a minimal
# Debian 12 root (debootstrap --variant=minbase bookworm) in which apt
# installs them as a user would, and from inside which they are used:
#   1. tavrel-skindb alone (without tavrel): it builds a skin database with
#      its archives and gallery, serves it, its man page and its bash
#      completions (bash, zsh) load; purged, it leaves nothing;
#   2. both packages: `tavrel render` of the built-in skin and of a sample
#      skin draws the build tree's pixels, `tavrel check` passes the sample,
#      the man pages and the completions of both load, tavrel-skindb
#      publishes;
#   3. Xvfb installed in the root, the window program started there shows
#      the preview `tavrel render` draws;
#   4. `apt-get purge` leaves no file of theirs, no registration.
# apt installs without Recommends, so the Depends alone must be enough.
#   clean_root.sh PACKAGES_DIR TAVREL     (the build tree's tavrel, to compare)
# The minimal root is made once and kept as a tarball in the cache folder
# (TAVREL_CLEAN_ROOT_CACHE, default build/cleanroot/), renewed after a week;
# the packages apt fetches are kept there too, so a second run downloads
# nothing but the package lists' changes. Each run unpacks a fresh root
# and removes it again. The mirror is the one this machine's apt uses for
# bookworm (TAVREL_DEBIAN_MIRROR overrides it). Needs root (chroot, mount).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
packages=$(cd "$1" && pwd)
build_tavrel=$2
cache=${TAVREL_CLEAN_ROOT_CACHE:-$top/build/cleanroot}
suite=bookworm
fail() { echo "clean root: $*" >&2; exit 1; }
note() { echo "clean root: $*"; }
[[ $(id -u) -eq 0 ]] || fail "needs root (debootstrap, chroot and mount)"
command -v debootstrap >/dev/null || fail "debootstrap is not installed (scripts/setup test)"

debs=()
for p in tavrel tavrel-skindb; do
  found=("$packages/${p}_"*.deb)
  [[ -f "${found[0]}" && ${#found[@]} -eq 1 ]] || fail "want one ${p}_*.deb in $packages"
  debs+=("${found[0]}")
done

# The URI this machine's apt fetches SUITE from (one-line .list entries or
# deb822 .sources stanzas), deb.debian.org when none is found.
apt_uri() {
  local want=$1 file uri
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    uri=$(awk -v s="$want" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
           if ($(i + 1) == s) { print $i; exit } }' "$file")
    [[ -n $uri ]] && { echo "$uri"; return; }
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    uri=$(awk -v s="$want" 'BEGIN { RS = ""; FS = "\n" }
      { u = ""; ok = 0; deb = 0
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^URIs:/) { u = $i; sub(/^URIs:[ \t]*/, "", u); sub(/[ \t].*/, "", u) }
          if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
          if ($i ~ /^Suites:/) { n = split($i, w, /[ \t]+/); for (j = 2; j <= n; j++) if (w[j] == s) ok = 1 }
        }
        if (deb && ok && u != "") { print u; exit } }' "$file")
    [[ -n $uri ]] && { echo "$uri"; return; }
  done
  case $want in
    *-security) echo http://deb.debian.org/debian-security ;;
    *) echo http://deb.debian.org/debian ;;
  esac
}
mirror=${TAVREL_DEBIAN_MIRROR:-$(apt_uri "$suite")}
security=$(apt_uri "$suite-security")

mkdir -p "$cache/archives/partial"
tarball=$cache/$suite-minbase.tar
started=$SECONDS

# ---- The root, made once ---------------------------------------------------
# Mounted file systems of one root, unmounted (deepest first) on every way out.
mounts=()
unmount_all() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
  done
  mounts=()
}
root=""
# stop_in_root [NAME]: ends the processes running inside the root (those
# whose command is NAME, when given) and waits for them.
stop_in_root() {
  local pid dir left
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [[ "$(readlink "$dir/root" 2>/dev/null)" == "$root" ]] || continue
    [[ -z ${1:-} || "$(cat "$dir/comm" 2>/dev/null)" == "$1" ]] || continue
    kill "$pid" 2>/dev/null || true
  done
  for ((left = 50; left > 0; left--)); do
    local running=0
    for dir in /proc/[0-9]*; do
      [[ "$(readlink "$dir/root" 2>/dev/null)" == "$root" ]] || continue
      [[ -z ${1:-} || "$(cat "$dir/comm" 2>/dev/null)" == "$1" ]] && running=1
    done
    ((running)) || break
    sleep 0.1
  done
}
cleanup() {
  local status=$?
  if [[ -n $root ]]; then
    # Whatever still runs inside the root (a server, the window) ends first.
    stop_in_root
    wait 2>/dev/null || true
    unmount_all
    if [[ $status -ne 0 && -d $root/tmp/work ]]; then
      rm -rf "$cache/last-failure"
      cp -a "$root/tmp/work" "$cache/last-failure" 2>/dev/null || true
      echo "clean root: the logs and pictures of this run are kept in $cache/last-failure" >&2
    fi
    # Only after every mount is gone: never through a mounted folder.
    if ! grep -q " $root/" /proc/mounts; then rm -rf "$root"; fi
  fi
  exit $status
}
trap cleanup EXIT

# enter COMMAND...: runs COMMAND inside the root as a login-less user session
# would (root user, its own HOME), with a clean environment.
enter() {
  chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/tmp/home \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive TERM=dumb "$@"
}
mount_into() {  # mount_into ROOT ARGS... TARGET (inside ROOT)
  local at=$1 target=${*: -1}
  shift
  mount "${@:1:$#-1}" "$at$target"
  mounts+=("$at$target")
}
# The root's file systems: /proc, a private /dev/shm, the package cache.
mount_root() {
  mount_into "$1" -t proc proc /proc
  mount_into "$1" -t tmpfs -o mode=1777 shm /dev/shm
  mount_into "$1" --bind "$cache/archives" /var/cache/apt/archives
}

if [[ ! -f $tarball || -n "$(find "$tarball" -mtime +7)" ]]; then
  note "making a minimal $suite root from $mirror"
  root=$(mktemp -d "$cache/make.XXXXXX")
  chmod 755 "$root"
  debootstrap --variant=minbase --cache-dir="$cache/archives" "$suite" "$root" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || { tail -n 20 "$cache/debootstrap.log" >&2; fail "debootstrap failed"; }
  {
    echo "deb $mirror $suite main"
    echo "deb $mirror $suite-updates main"
    echo "deb $security $suite-security main"
  } >"$root/etc/apt/sources.list"
  # No service starts inside the root; nothing of apt's lists is thrown away.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  rm -f "$root/etc/apt/apt.conf.d/docker-clean"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount_root "$root"
  enter apt-get update -qq >"$cache/apt.log" 2>&1 || { cat "$cache/apt.log" >&2; fail "apt-get update failed"; }
  unmount_all
  tar -C "$root" -cf "$tarball.new" . && mv "$tarball.new" "$tarball"
  rm -rf "$root"
  root=""
  note "the root is kept in $tarball ($((SECONDS - started)) s)"
fi

# ---- A fresh root for this run ---------------------------------------------
root=$(mktemp -d "$cache/root.XXXXXX")
chmod 755 "$root"
tar -C "$root" -xf "$tarball"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_root "$root"
mkdir -p "$root/tmp/home" "$root/tmp/debs" "$root/tmp/work"
cp "${debs[@]}" "$root/tmp/debs/"
work=$root/tmp/work
apt_in() {
  enter apt-get "$@" -y -qq --no-install-recommends >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get $* failed"; }
}
# dpkg without a sync after each file (the root is thrown away, and the
# syncs made the installs half of the stage's time), and no index of the
# manual pages rebuilt after each install (`man` finds pages without it).
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/tavrel-test-unsafe-io"
echo 'man-db man-db/auto-update boolean false' | enter debconf-set-selections
apt_in update
# The tools the checks use, none of them a dependency of ours.
apt_in install bash-completion man-db zsh
# Every file in the root, before our packages and after their purge.
snapshot() {
  enter find / -xdev \( -path /proc -o -path /tmp -o -path /var/cache/apt -o -path /var/lib/apt \
    -o -path /var/lib/dpkg -o -path /var/log -o -path /var/cache/debconf -o -path /var/cache/man \
    -o -path /var/cache/ldconfig -o -path /etc/ld.so.cache -o -path /dev \) -prune -o -print |
    sort >"$work/$1.files"
}
snapshot before
note "root ready ($((SECONDS - started)) s)"

# shellcheck source=tests/e2e/skin_fixture.sh
source "$top/tests/e2e/skin_fixture.sh"
mkdir -p "$work/skins/Plain/one" "$work/skins/Plain/two"
write_skin "$work/skins/Plain/one"
write_skin "$work/skins/Plain/two"
sed -i 's/E2E/Second/' "$work/skins/Plain/two/skin.xml"

# The checks of tavrel-skindb, run inside the root by its own programs.
skindb_checks() {
  local out=/tmp/work/db-$1
  enter tavrel-skindb build /tmp/work/skins "$out" >"$work/build-$1.log" 2>&1 ||
    { cat "$work/build-$1.log" >&2; fail "tavrel-skindb build failed ($1)"; }
  grep -q '>Second<' "$root$out/skins.xml" || fail "the catalogue lacks a skin ($1)"
  [[ $(find "$root$out/skinzip" -name '*.zip' -size +0 | wc -l) == 2 ]] ||
    fail "not every skin's archive was published ($1)"
  [[ -s "$root$out/index.html" && -n "$(find "$root$out/views" -name '*.png' -size +0)" ]] ||
    fail "no gallery was written ($1)"
  # serve answers, asked over TCP from inside the root.
  enter tavrel-skindb serve --port 0 "$out" >"$work/serve-$1.log" 2>&1 &
  local port="" i
  for ((i = 0; i < 100; i++)); do
    port=$(grep -oE '127\.0\.0\.1:[0-9]+' "$work/serve-$1.log" 2>/dev/null | head -n1 | cut -d: -f2 || true)
    [[ -n $port ]] && break
    sleep 0.1
  done
  [[ -n $port ]] || fail "tavrel-skindb serve printed no port ($1): $(cat "$work/serve-$1.log")"
  enter bash -c 'exec 3<>/dev/tcp/127.0.0.1/'"$port"' && printf "GET /vantiro/skins.xml HTTP/1.0\r\n\r\n" >&3 && cat <&3' \
    >"$work/answer-$1.txt" || fail "no answer from tavrel-skindb serve ($1)"
  grep -q '^HTTP/1.[01] 200' "$work/answer-$1.txt" && grep -q '>Second<' "$work/answer-$1.txt" ||
    fail "tavrel-skindb serve does not answer with the catalogue ($1)"
  stop_in_root tavrel-skindb
  wait 2>/dev/null || true
  [[ "$(enter man -w tavrel-skindb)" == /usr/share/man/man1/tavrel-skindb.1.gz ]] ||
    fail "man finds no tavrel-skindb page ($1)"
  enter man tavrel-skindb >"$work/man-skindb.txt" 2>&1 && grep -q 'publish and serve' "$work/man-skindb.txt" ||
    fail "man tavrel-skindb does not show the page ($1)"
}
# completes COMMAND WORDS...: bash-completion loads the command's completion
# on demand, as an interactive shell does, and completing the last word gives
# at least one entry; prints them.
completes() {
  enter bash -c 'source /usr/share/bash-completion/bash_completion
    __load_completion "$1" || exit 1
    f=$(complete -p "$1" | sed -E "s/.* -F ([^ ]+) .*/\1/")
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
    cd /tmp/work && "$f" "$1" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}" 2>&1 || exit 1
    printf "%s\n" "${COMPREPLY[@]}"' completes "$@"
}

# zsh_registers COMMAND...: zsh's completion system, started as a user's
# .zshrc starts it, finds each COMMAND's completion in Debian's folder.
zsh_registers() {
  local got
  got=$(enter zsh -fc 'autoload -U compinit && compinit -u -d /tmp/work/zcompdump
    for c in "$@"; do print -r -- "$c=${_comps[$c]}"; done' zsh "$@")
  for c in "$@"; do
    [[ $got == *"$c=_$c"* ]] || fail "zsh does not register the completion of $c: $got"
  done
}

# ---- 1. tavrel-skindb alone ------------------------------------------------
apt_in install "/tmp/debs/$(basename "${debs[1]}")"
enter dpkg-query -W tavrel >/dev/null 2>&1 && fail "installing tavrel-skindb brought tavrel"
skindb_checks alone
[[ "$(completes tavrel-skindb build --no)" == --no-gallery ]] ||
  fail "the bash completion of tavrel-skindb does not load alone: $(completes tavrel-skindb build --no 2>&1)"
[[ "$(completes tavrel-skindb build sk)" == skins ]] || fail "tavrel-skindb's completion offers no folders alone"
zsh_registers tavrel-skindb
# Without libzip (a broken install) the build fails and says why, rather
# than leaving every skin out and exiting 0.
zip_library=$(enter dpkg -L libzip4 | grep -E '/libzip\.so\.[0-9.]+$' | head -n1)
[[ -n $zip_library ]] || fail "libzip4 holds no libzip.so"
mv "$root$zip_library" "$root$zip_library.hidden"
if enter tavrel-skindb build /tmp/work/skins /tmp/work/db-nozip >"$work/build-nozip.log" 2>&1; then
  fail "tavrel-skindb build succeeded without libzip"
fi
mv "$root$zip_library.hidden" "$root$zip_library"
grep -q '^tavrel-skindb build: error: ZIP archives need libzip' "$work/build-nozip.log" ||
  fail "the build without libzip does not say why: $(cat "$work/build-nozip.log")"
enter dpkg -L tavrel-skindb | sort -u >"$work/skindb.list"
apt_in purge tavrel-skindb
apt_in autoremove --purge
note "tavrel-skindb alone installs, works and is purged ($((SECONDS - started)) s)"

# ---- 2. both packages ------------------------------------------------------
apt_in install "/tmp/debs/$(basename "${debs[0]}")" "/tmp/debs/$(basename "${debs[1]}")"
enter dpkg -L tavrel tavrel-skindb | sort -u >"$work/both.list"
version=$(dpkg-deb -f "${debs[0]}" Version)
[[ "$(enter tavrel --version)" == *"$version"* ]] || fail "tavrel --version does not say $version"
# render_both NAME ARGS...: the root's tavrel and the build tree's draw the
# same pixels (the fixed clock makes them comparable); a warning about the
# face would mean the root draws in another one.
render_both() {
  local name=$1
  shift
  enter tavrel render "$@" --clock 12:34:56 -o "/tmp/work/$name-root.png" 2>"$work/$name.log" ||
    { cat "$work/$name.log" >&2; fail "tavrel render $* failed in the root"; }
  [[ ! -s $work/$name.log ]] || fail "tavrel render $* said: $(cat "$work/$name.log")"
  local in_tree=${*//\/tmp\/work/$work}
  # shellcheck disable=SC2086 # the arguments, with the skin's path outside the root
  "$build_tavrel" render $in_tree --clock 12:34:56 -o "$work/$name-tree.png"
  local differ
  differ=$(compare -metric AE "$work/$name-root.png" "$work/$name-tree.png" null: 2>&1 || true)
  [[ $differ == 0 ]] || fail "tavrel render $* in the root differs from the build tree's in $differ pixels"
}
render_both builtin --view composed
render_both sample --skin /tmp/work/skins/Plain/one --view composed
enter tavrel check /tmp/work/skins/Plain/one >"$work/check.log" 2>&1 ||
  { cat "$work/check.log" >&2; fail "tavrel check failed in the root"; }
skindb_checks both
for page in tavrel tavrel-gui tavrel-skindb; do
  [[ "$(enter man -w "$page")" == /usr/share/man/man1/*.1.gz ]] || fail "man finds no $page page"
done
enter man tavrel >"$work/man-tavrel.txt" 2>&1 && grep -q 'render' "$work/man-tavrel.txt" ||
  fail "man tavrel does not show the page"
[[ "$(completes tavrel render --view c)" == composed ]] || fail "the bash completion of tavrel does not load"
[[ "$(completes tavrel-skindb build --no)" == --no-gallery ]] || fail "the bash completion of tavrel-skindb does not load"
zsh_registers tavrel tavrel-skindb
note "both packages install and work ($((SECONDS - started)) s)"

# ---- 3. the window, in an X server inside the root -------------------------
# Xvfb runs inside the root; the pictures are taken from this machine's side
# (X clients reach the server through its abstract socket, which a chroot
# shares), with the tools the end-to-end tests use.
apt_in install xvfb
# A display number no server of this machine has (the end-to-end tests use
# 400..899), and a screen height of our own: the display counts as the
# root's only once a client sees that size while the root's Xvfb runs.
display=""
height=$((768 + RANDOM % 97))
for ((n = 1000 + RANDOM % 300, i = 0; i < 30; i++, n++)); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  enter Xvfb ":$n" -screen 0 "1024x${height}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  for ((t = 0; t < 100; t++)); do
    if [[ "$(DISPLAY=:$n xdotool getdisplaygeometry 2>/dev/null)" == "1024 $height" ]]; then
      display=:$n
      break 2
    fi
    [[ -e $root/tmp/.X$n-lock ]] || ((t < 20)) || break
    sleep 0.1
  done
  stop_in_root Xvfb
done
[[ -n $display ]] || fail "Xvfb did not start in the root: $(cat "$work/xvfb.log")"
export DISPLAY=$display
enter env DISPLAY="$display" XDG_CONFIG_HOME=/tmp/work/config tavrel --no-watch >"$work/program.log" 2>&1 &
# shellcheck source=tests/e2e/preview_pictures.sh
source "$top/tests/e2e/preview_pictures.sh"
wid=""
for ((t = 0; t < 150; t++)); do
  wid=$(xdotool search --onlyvisible --name '^Vantiro Tavrel$' 2>/dev/null | head -n1 || true)
  [[ -n $wid ]] && break
  sleep 0.1
done
[[ -n $wid ]] || fail "the window did not appear: $(cat "$work/program.log")"
eval "$(xdotool getwindowgeometry --shell "$wid")"
main_x=$X main_y=$Y
# The "Rom View" button (client 290..359 x 60..89), the pointer left on it,
# outside every zone of the simulated screens; live drawing as the window's.
xdotool mousemove --sync $((main_x + 325)) $((main_y + 75)) click 1
# shellcheck disable=SC2034 # the program render_expected runs
tavrel=$build_tavrel
render_expected "$work/window-expected.png" --view 2 --screenshot-mode off --clock 00:00:00
wait_for_preview "$work/window-expected.png" 20 window >/dev/null ||
  fail "the window's preview in the root is not what the build tree's tavrel render draws"
stop_in_root
wait 2>/dev/null || true
apt_in purge xvfb
apt_in autoremove --purge
note "the window shows the same preview in the root ($((SECONDS - started)) s)"

# ---- 4. purged, nothing is left --------------------------------------------
apt_in purge tavrel tavrel-skindb
apt_in autoremove --purge
left=()
while IFS= read -r path; do
  [[ -z $path || $path == /. || $path == / ]] && continue
  if [[ -e $root$path || -L $root$path ]]; then
    # A folder stays only while another package holds it too.
    [[ -d $root$path && ! -L $root$path ]] && enter dpkg-query -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
  fi
done < <(sort -u "$work/skindb.list" "$work/both.list")
[[ ${#left[@]} -eq 0 ]] || fail "the purge left behind: ${left[*]}"
snapshot after
if ! diff "$work/before.files" "$work/after.files" >"$work/files.diff"; then
  fail "the root differs after the purge: $(grep '^[<>]' "$work/files.diff" | head -n 20 | tr '\n' ' ')"
fi
note "the Debian packages $version install, work and purge cleanly on a minimal $suite root ($((SECONDS - started)) s)"
