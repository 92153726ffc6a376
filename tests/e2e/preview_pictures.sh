# Sourced by the end-to-end scripts after xvfb_session.sh: the main window's
# preview grabbed from the screen, `tavrel render` of the same view, and the
# two compared. Pictures are written into $work.
#   grab_preview FILE                 the preview as the screen shows it now
#   render_expected FILE ARGS...      `$tavrel render ARGS...`, masked alike
#   differing_pixels A B              how many pixels of A and B differ
#   wait_for_preview FILE SECONDS WHAT
#                                     grabs until the preview equals FILE

# The clock (right of the status line) differs by design: blanked in every
# picture compared, unless a script empties preview_mask.
preview_mask=(-fill black -draw "rectangle 150,377 255,391")

# The preview: 256 x 392 pixels at client (10, 10) of the main window, whose
# position main_window_position has read.
grab_preview() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "256x392+$((main_x + 10))+$((main_y + 10))" +repage \
    "${preview_mask[@]}" "$1"
}

render_expected() {
  local out=$1
  shift
  "$tavrel" render "$@" -o "$work/render.png"
  convert "$work/render.png" "${preview_mask[@]}" "$out"
}

differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
same_picture() { [[ "$(differing_pixels "$1" "$2")" == "0" ]]; }

# Grabs the preview every 0.1 s until it equals FILE, for at most SECONDS;
# prints the milliseconds it took. When it never does, the last grab and the
# screen are kept as $work/WHAT-preview.png and $work/WHAT-screen.png beside
# FILE, and the difference is said.
wait_for_preview() {
  local expected=$1 seconds=$2 what=$3 start deadline=$((SECONDS + $2))
  start=$(date +%s%N)
  while true; do
    grab_preview "$work/now.png"
    if same_picture "$work/now.png" "$expected"; then
      echo $((($(date +%s%N) - start) / 1000000))
      return 0
    fi
    ((SECONDS < deadline)) || break
    sleep 0.1
  done
  cp "$work/now.png" "$work/$what-preview.png"
  cp "$work/screen.png" "$work/$what-screen.png"
  echo "$what: after ${seconds} s the preview still differs from $expected in" \
    "$(differing_pixels "$work/now.png" "$expected") pixels (kept as $work/$what-preview.png)" >&2
  return 1
}
