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
# before the server listens on every transport). On a shared machine another
# server can answer on the same number for a moment (two servers starting at
# once), so ours gets a screen height of its own (768 and a little more,
# XVFB_WIDTH x XVFB_HEIGHT when set) and only a server of exactly that size
# counts as ours.
try_start_xvfb() {
  local fifo display pid width=${XVFB_WIDTH:-1024} height=${XVFB_HEIGHT:-$((768 + RANDOM % 97))}
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  pid=$!
  xvfb_pids+=("$pid")
  if ! read -r -t 20 display <"$fifo"; then
    rm -f "$fifo"
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  rm -f "$fifo"
  for _ in $(seq 1 100); do
    local geometry
    geometry=$(DISPLAY=":$display" xdotool getdisplaygeometry 2>/dev/null || true)
    if [[ "$geometry" == "$width $height" ]]; then
      export DISPLAY=":$display"
      export QT_QPA_PLATFORM=xcb
      return 0
    fi
    if [[ -n "$geometry" ]]; then  # someone else's server on that number
      kill "$pid" 2>/dev/null || true
      return 1
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  return 1
}

# Starts Xvfb, trying up to three times if a server does not come up as ours.
start_xvfb() {
  try_start_xvfb && return 0
  echo "Xvfb did not accept connections; trying once more" >&2
  try_start_xvfb && return 0
  sleep 1
  try_start_xvfb && return 0
  echo "Xvfb did not start" >&2
  return 1
}

# Prints the id of the first visible window whose title matches the pattern,
# polling every 0.1 s for up to TENTHS tenths of a second (default 100);
# fails when none appears.
wait_for_window() {
  local pattern=$1 tenths=${2:-100} id
  for _ in $(seq 1 "$tenths"); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Starts the program and waits for its main window; sets tavrel_pid, wid, X, Y.
start_program() {
  local tavrel=$1
  shift
  "$tavrel" "$@" >"${work:-/tmp}/program.log" 2>&1 &
  tavrel_pid=$!
  xvfb_pids+=("$tavrel_pid")
  wid=$(wait_for_window '^Vantiro Tavrel$') ||
    { echo "the main window did not appear" >&2; cat "${work:-/tmp}/program.log" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}
