# Sourced by the end-to-end scripts: starts a private Xvfb on a free display
# and exports DISPLAY; everything started is stopped on exit.
xvfb_pids=()
xvfb_cleanup() {
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap xvfb_cleanup EXIT

start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pids+=($!)
  local display
  read -r -t 20 display <"$fifo" || { echo "Xvfb did not start" >&2; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$display"
  export QT_QPA_PLATFORM=xcb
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
