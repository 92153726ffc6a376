# Sourced by the end-to-end scripts (after `set -euo pipefail`):
#   e2e_work NAME      makes the test's work folder, $work; it is removed when
#                      the test passes and kept, with the pictures and logs of
#                      the run, when it fails
#   start_xvfb         a private Xvfb; exports DISPLAY
#   start_program ...  the program, and its main window (wid, main_x, main_y)
# Everything started (the pids in e2e_pids) is stopped on exit.
e2e_pids=()
work=""
e2e_exit() {
  local status=$?
  local pid
  for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # Xvfb removes its socket and lock file as it ends; the display number's
  # lock is released only after that (the script's descriptor closes last).
  wait 2>/dev/null || true
  if [[ -n "$work" ]]; then
    if [[ $status -eq 0 ]]; then
      rm -rf "$work"
    else
      echo "the pictures and logs of this run are kept in $work" >&2
    fi
  fi
}
trap e2e_exit EXIT

e2e_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-e2e-$1.XXXXXX")
}

# The server runs with -noreset. Without it an X server resets itself each
# time its last client disconnects, and a client connecting during the reset
# is turned away: the program, started right after the check below had
# connected and gone, failed with "could not connect to display" while the
# server ran on. Under load the reset takes long enough to hit often.
#
# The display number is chosen here rather than by `Xvfb -displayfd`, which
# finds a number by trying to listen on one after another, so two servers
# starting at once can both seem to have the same one for a moment. Numbers
# come from a range far above the ones such searches (and xvfb-run) use; each
# is held with flock(1) on a lock file of ours for as long as the test runs
# (Xvfb inherits the descriptor, so the number stays held until the server
# has gone), and two tests never try the same number. Xvfb takes its own
# lock file before it listens and exits at once when the number is any other
# server's (or its socket name is in use in another mount namespace); then
# the next number is tried.
# The screen gets a height of its own (768 and a little more; XVFB_WIDTH x
# XVFB_HEIGHT when set): the display counts as ours only once a client sees
# that size.
start_xvfb() {
  local width=${XVFB_WIDTH:-1024} height=${XVFB_HEIGHT:-$((768 + RANDOM % 97))}
  local first=$((RANDOM % 500)) i n fd pid geometry
  for ((i = 0; i < 50; i++)); do
    n=$((400 + (first + i) % 500))
    exec {fd}>>"/tmp/.tavrel-e2e-display-$n.lock" || continue
    if ! flock -n "$fd" || [[ -e "/tmp/.X$n-lock" ]]; then
      exec {fd}>&-
      continue
    fi
    Xvfb ":$n" -screen 0 "${width}x${height}x24" -nolisten tcp -noreset >>"${work:-/tmp}/xvfb.log" 2>&1 &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      geometry=$(DISPLAY=":$n" xdotool getdisplaygeometry 2>/dev/null || true)
      if [[ "$geometry" == "$width $height" ]]; then
        e2e_pids+=("$pid")
        xvfb_pid=$pid xvfb_geometry="$width $height"
        export DISPLAY=":$n"
        export QT_QPA_PLATFORM=xcb
        return 0
      fi
      sleep 0.05
    done
    wait "$pid" 2>/dev/null || true
    exec {fd}>&-
  done
  echo "Xvfb did not start on any of 50 display numbers" >&2
  cat "${work:-/tmp}/xvfb.log" >&2 || true
  return 1
}

# What the display looks like now, for a failure's message.
display_report() {
  local n=${DISPLAY#:}
  echo "display $DISPLAY: $(xdotool getdisplaygeometry 2>&1 || true) (ours: ${xvfb_geometry:-?})"
  echo "Xvfb $xvfb_pid: $(kill -0 "$xvfb_pid" 2>/dev/null && echo running || echo gone)"
  ls -la /tmp/.X11-unix/ "/tmp/.X$n-lock" 2>&1 | sed 's/^/  /'
  ss -xlp 2>/dev/null | grep "X11-unix/X$n\b" | sed 's/^/  /'
  sed 's/^/  xvfb: /' "$work/xvfb.log"
}

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds, for at
# most SECONDS; fails when it never does.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Prints the id of the first visible window whose title matches the pattern,
# waiting up to SECONDS (default 10) for it; fails when none appears.
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .; }
wait_for_window() {
  poll "${2:-10}" visible_window "$1" >/dev/null || return 1
  visible_window "$1"
}

# Sets main_x, main_y (and X, Y) to the main window's client position.
main_window_position() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  main_x=$X main_y=$Y
}

# Starts the program and waits for its main window (title TAVREL_E2E_TITLE,
# "Vantiro Tavrel" when unset); sets tavrel_pid, wid, main_x, main_y. What
# the window toolkit writes to the config folder goes to $work/config, never
# to the user's.
start_program() {
  local title=${TAVREL_E2E_TITLE:-Vantiro Tavrel}
  XDG_CONFIG_HOME="$work/config" "$@" >"$work/program.log" 2>&1 &
  tavrel_pid=$!
  e2e_pids+=("$tavrel_pid")
  if ! wid=$(wait_for_window "^$title\$"); then
    echo "the main window \"$title\" did not appear" >&2
    cat "$work/program.log" >&2
    display_report >&2
    return 1
  fi
  main_window_position
}
