# Sourced by the end-to-end scripts: starts a private Xvfb on a free display
# and exports DISPLAY; everything started is stopped on exit.
xvfb_pids=()
xvfb_cleanup() {
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap xvfb_cleanup EXIT

# One attempt: Xvfb picks a free display and names it on a pipe; the display
# counts as started only once it accepts connections (the name is written
# before the server listens on every transport).
try_start_xvfb() {
  local fifo display pid
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  pid=$!
  xvfb_pids+=("$pid")
  if ! read -r -t 20 display <"$fifo"; then
    rm -f "$fifo"
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  rm -f "$fifo"
  for _ in $(seq 1 100); do
    if DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
      export DISPLAY=":$display"
      export QT_QPA_PLATFORM=xcb
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  return 1
}

# Starts Xvfb, trying a second time if the first server does not come up.
start_xvfb() {
  try_start_xvfb && return 0
  echo "Xvfb did not accept connections; trying once more" >&2
  try_start_xvfb && return 0
  echo "Xvfb did not start" >&2
  return 1
}

# Starts the program and waits for its main window; sets tavrel_pid, wid, X, Y.
start_program() {
  local tavrel=$1
  shift
  "$tavrel" "$@" >"${work:-/tmp}/program.log" 2>&1 &
  tavrel_pid=$!
  xvfb_pids+=("$tavrel_pid")
  wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --name '^Vantiro Tavrel$' 2>/dev/null | head -n 1 || true)
    [[ -n "$wid" ]] && break
    sleep 0.1
  done
  [[ -n "$wid" ]] || { echo "the main window did not appear" >&2; cat "${work:-/tmp}/program.log" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}
